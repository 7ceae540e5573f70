/*
 * Drops thousands of copies of one string through a QELUnicodeStringReleaser and checks that their
 * references are gone once the releaser is, then that giving back the last one returns memory, by
 * comparing the chunk heap's count before and after.
 */
#include "memory/QELChunkHeap.h"
#include "string/QELUnicodeStringArena.h"
#include "string/QELUnicodeStringReleaser.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(QELUnicodeStringReleaser, DropsGoBackTogetherAndTheLastFrees)
{
    const std::size_t chunks = QELChunkHeap::Count();
    {
        QELUnicodeString kept;
        {
            QELUnicodeStringArena arena;
            const QELUnicodeString name = arena.Make(u"price", 5);
            kept = name;
            // Declared after name and arena, so it is destroyed before them.
            QELUnicodeStringReleaser releaser;
            std::vector<QELUnicodeString> copies(3000, name);
            for (QELUnicodeString& copy : copies)
            {
                releaser.Drop(copy);
                ASSERT_TRUE(copy.IsEmpty());
            }
            // A string nobody else holds stays with its holder, which frees it.
            QELUnicodeString alone = arena.Make(u"alone", 5);
            releaser.Drop(alone);
            EXPECT_EQ(alone, QELUnicodeString("alone"));
            QELUnicodeString empty;
            releaser.Drop(empty);
            // name is still in scope here, so the string is shared whatever the releaser has given
            // back by now.
            EXPECT_TRUE(kept.IsShared());
        }
        EXPECT_FALSE(kept.IsShared());
        // The releaser gives back the last reference: the string's chunk goes.
        QELUnicodeStringReleaser releaser;
        QELUnicodeString last = kept;
        kept = QELUnicodeString();
        QELUnicodeString spare = last;
        releaser.Drop(last);
        releaser.Drop(spare);
    }
    // Counted after the block, because the releaser inside it is destroyed at its end.
    EXPECT_EQ(QELChunkHeap::Count(), chunks);
}

} // namespace
