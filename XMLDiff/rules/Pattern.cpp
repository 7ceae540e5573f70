/*
 * Parses path patterns into steps and matches them against a document walk without looking back up
 * the tree. The parser fills the steps from left to right, and binding may then replace their
 * written names by namespaces. During the walk, Enter derives the state of an element from its
 * parent's state, one bit per step, so parents must be entered before their children. Whether the
 * pattern selects the element or one of its attributes is then read from the bit of the last
 * element step.
 */
#include "rules/Pattern.h"

#include "string/QELUnicodeString.h"

namespace
{

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes that may follow a step: the pattern's own punctuation and white space. Any other is syntax
// of XPath that patterns do not have (a union, a function, an axis).
bool IsPatternPunctuation(char c)
{
    return c == '/' || c == '[' || c == ']' || c == '@' || c == '=' || c == '\'' || c == '"' || c == '*' || IsSpace(c);
}

// The pattern's UTF-8 text as the UTF-16 units that names are compared in.
std::u16string Utf16Of(std::string_view utf8)
{
    const QELUnicodeString text(utf8.data(), utf8.size());
    return std::u16string(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}

} // namespace

// Reads a pattern from left to right; every method returns false with error set at the first fault.
class Pattern::Parser
{
public:
    Parser(std::string_view text, Pattern& pattern, std::string& error) : _Text(text), _Pattern(pattern), _Error(error)
    {
    }

    bool Parse()
    {
        if (_Text.empty())
            return Fail("the pattern is empty");
        // A pattern without a leading slash starts at any depth, so 'item' and '//item' match
        // alike.
        bool descendant = true;
        // '//' has to be tried before '/', which would otherwise take its first slash and leave
        // the second where a name is expected.
        if (Take("//"))
            descendant = true;
        else if (Take("/"))
        {
            descendant = false;
            _Pattern._Anchored = true;
        }
        // Each round reads one step and the separator after it. A trailing slash, as in 'a/',
        // starts another round, which fails for want of a name.
        for (;;)
        {
            if (!ParseStep(descendant))
                return false;
            if (AtEnd())
                return true;
            if (!IsPatternPunctuation(_Text[_At]))
                return Fail("'" + std::string(1, _Text[_At]) + "' is not part of the pattern language");
            if (_Pattern._AttributeStep)
                return Fail("an attribute step must be the last step");
            if (Take("//"))
                descendant = true;
            else if (Take("/"))
                descendant = false;
            else
                return Fail("expected '/' or the end of the pattern");
        }
    }

private:
    bool AtEnd() const { return _At == _Text.size(); }
    // Moves on only when the token matches, so alternatives can be tried in turn; at the end of
    // the text the comparison fails without reading past it.
    bool Take(std::string_view token)
    {
        if (_Text.substr(_At, token.size()) != token)
            return false;
        _At += token.size();
        return true;
    }
    // Called only inside predicates; white space between steps is a fault.
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(_Text[_At]))
            ++_At;
    }
    // Columns count from 1 and in bytes, so a character beyond ASCII before the fault counts more
    // than once. _At must stand at the fault when this is called.
    bool Fail(const std::string& what)
    {
        _Error = what + " at column " + std::to_string(_At + 1);
        return false;
    }

    // A name test, or '*' when star is allowed.
    bool ParseName(NameTest& name, bool star)
    {
        std::string why;
        if (NameTest::Read(_Text, _At, star, name, why))
            return true;
        return Fail(why);
    }

    bool ParseStep(bool descendant)
    {
        if (Take("@"))
        {
            if (!ParseName(_Pattern._AttributeName, true))
                return false;
            // '/@id' names no element that could carry the attribute. '//@id' and '@id' pass, as
            // they are not anchored and apply to every element.
            if (_Pattern._Steps.empty() && _Pattern._Anchored)
                return Fail("an attribute step needs an element step before it");
            _Pattern._AttributeStep = true;
            _Pattern._AttributeDescendant = descendant;
            return true;
        }
        // Each element step owns one bit of the 64-bit masks in PatternState, so a further step
        // would have no bit. An attribute step takes none and may follow the 64th.
        if (_Pattern._Steps.size() == kMostSteps)
            return Fail("too many steps");
        Step step;
        step.descendant = descendant;
        if (!ParseName(step.name, true))
            return false;
        if (Take("[") && !ParsePredicate(step))
            return false;
        _Pattern._Steps.push_back(std::move(step));
        return true;
    }

    // [@name='value'] after its opening bracket.
    bool ParsePredicate(Step& step)
    {
        SkipSpace();
        if (!Take("@"))
            return Fail("expected '@' in the predicate");
        const std::size_t nameAt = _At;
        // star is allowed so that '*:type' can be read; a bare '*' is refused below, with the
        // position set back to it.
        if (!ParseName(step.predicateName, true))
            return false;
        if (step.predicateName.What() == NameTest::Kind::Anything)
        {
            _At = nameAt;
            return Fail("expected a name");
        }
        step.predicate = true;
        SkipSpace();
        if (!Take("="))
            return Fail("expected '=' in the predicate");
        SkipSpace();
        if (AtEnd() || (_Text[_At] != '\'' && _Text[_At] != '"'))
            return Fail("expected a quoted value");
        // The value runs to the next quote of the same kind, so it may hold the other kind, as in
        // "it's", but there is no escape for its own.
        const char quote = _Text[_At++];
        const std::size_t close = _Text.find(quote, _At);
        if (close == std::string_view::npos)
            return Fail("the quoted value is not closed");
        step.predicateValue = Utf16Of(_Text.substr(_At, close - _At));
        _At = close + 1;
        SkipSpace();
        if (!Take("]"))
            return Fail("expected ']'");
        return true;
    }

    std::string_view _Text;
    Pattern& _Pattern;
    std::string& _Error;
    std::size_t _At = 0;
};

bool Pattern::Parse(std::string_view text, Pattern& pattern, std::string& error)
{
    // Clears what an earlier parse left. text must not view the pattern's own text, which is lost
    // here.
    pattern = Pattern();
    pattern._Text.assign(text);
    return Parser(text, pattern, error).Parse();
}

bool Pattern::Bind(const NamespaceBindings& bindings, std::string& error)
{
    // Stops at the first name that fails, leaving the earlier ones bound, so a pattern that failed
    // to bind is only partly converted.
    for (Step& step : _Steps)
        if (!step.name.Bind(bindings, error) || (step.predicate && !step.predicateName.Bind(bindings, error)))
            return false;
    return !_AttributeStep || _AttributeName.Bind(bindings, error);
}

bool Pattern::StepMatches(const Step& step, const PatternElement& element) const
{
    // The name is tested before the predicate, so attributes are searched only on elements whose
    // name fits.
    if (step.name.What() != NameTest::Kind::Anything && !step.name.Matches(element.Name()))
        return false;
    return !step.predicate || element.HasAttribute(step.predicateName, step.predicateValue);
}

PatternState Pattern::Enter(const PatternState& parent, const PatternElement& element, bool isRoot) const
{
    PatternState state;
    // Gathers the steps matched at all ancestors: those at the parent and those above it. The root
    // has none, whatever parent holds.
    state.above = isRoot ? 0 : parent.here | parent.above;
    for (std::size_t index = 0; index < _Steps.size(); ++index)
    {
        const Step& step = _Steps[index];
        bool reached = false;
        // The first step has no step before it: it may match anywhere when it is a descendant
        // step, else only at the root.
        if (index == 0)
            reached = step.descendant || isRoot;
        else
        {
            // Step index needs the step before it at the parent, or at any ancestor for '//'. For
            // a//b on the path a, x, b: a sets here to 1, x gets above 1, and at b bit 0 of above
            // is set, so here becomes 2.
            const std::uint64_t before = step.descendant ? state.above : (isRoot ? 0 : parent.here);
            reached = ((before >> (index - 1)) & 1) != 0;
        }
        if (reached && StepMatches(step, element))
            state.here |= std::uint64_t(1) << index;
    }
    return state;
}

// Three steps give bit 2, the value 4. Without steps the shift count would wrap around, hence the
// separate 0.
std::uint64_t Pattern::LastStepBit() const noexcept
{
    return _Steps.empty() ? 0 : std::uint64_t(1) << (_Steps.size() - 1);
}

bool Pattern::MatchesElement(const PatternState& state) const
{
    return !_AttributeStep && (state.here & LastStepBit()) != 0;
}

bool Pattern::MatchesAttribute(const PatternState& state, const PatternName& name) const
{
    if (!_AttributeStep)
        return false;
    // Declarations are no attributes in XPath: only their written names select them, not '@*'.
    if (IsNamespaceDeclarationName(name.qualified) && _AttributeName.What() != NameTest::Kind::Written)
        return false;
    if (!_AttributeName.Matches(name))
        return false;
    // Without element steps the attribute's name alone decides.
    if (_Steps.empty())
        return true;
    // 'item//@id' takes the attributes of item itself and of every element below it, 'item/@id'
    // only those of item.
    const std::uint64_t reached = _AttributeDescendant ? state.here | state.above : state.here;
    return (reached & LastStepBit()) != 0;
}
