#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// How deep the entities a document declares nest, kept as each is declared, so that a chain of
// references deeper than kMostNested, or one that comes back to itself, is refused at the
// declaration that makes it so: expat expands nested references by recursion when they are
// used, and a long enough chain would exhaust the stack.
class QELEntityNesting
{
public:
    // Levels of entity references within one another that a document may use.
    static constexpr int kMostNested = 40;

    enum class Verdict
    {
        Accepted,
        TooDeep,
        Recursive
    };

    // An internal entity declared with its replacement text (parameter entities apart from
    // general ones, as they are named apart). A second declaration of a name changes nothing.
    Verdict Declare(bool parameter, const char* name, const char* text, std::size_t length);
    // Forgets every declaration, for a parse made again.
    void Clear() noexcept;

private:
    struct Entity
    {
        // 0 until declared; then 1 plus the deepest declared entity its text refers to.
        int Depth = 0;
        std::vector<std::size_t> ReferredBy;
    };

    std::size_t IndexOf(std::string key);
    // The keys of the entities text refers to.
    static std::vector<std::string> References(bool parameter, const char* text, std::size_t length);
    // Deepens the entities that refer to the one at index, and theirs in turn.
    Verdict Deepen(std::size_t index);

    std::unordered_map<std::string, std::size_t> _Indexes;
    std::vector<Entity> _Entities;
};
