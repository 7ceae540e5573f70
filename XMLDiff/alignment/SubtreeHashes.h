#pragma once

#include "Relaxations.h"
#include "alignment/DocumentTree.h"

#include <cstdint>

// The hashes that find equal subtrees and alike nodes quickly; equality is then confirmed by NodeMatching.
namespace SubtreeHashes
{
// Fills the subtree hash of every node of a tree, under the relaxations it was built under: subtrees that
// compare equal hash alike (a run of text hashes as its joined text, whatever its pieces).
void Fill(DocumentTree& tree, const Relaxations& relaxations);
// What pairs nodes in a gap: the kind, an element's name by the name rule, an instruction's target.
std::uint64_t Signature(const TreeNode& node, const Relaxations& relaxations);
} // namespace SubtreeHashes
