// Deterministic benchmark input generator for qelxmldiff.
//
// Writes a.xml, b.xml (equivalent to a.xml when whitespace-only text,
// namespace prefixes, comments, namespace declarations and CDATA marks are
// ignored) and c.xml (a.xml with one text character changed near the end);
// with --changes N also d.xml (a.xml with N text characters changed, spread
// evenly over the document).
//
// Equivalence is kept by construction: both documents are rendered from the
// same stream of logical events, and only renderings that the relaxations
// cover are varied. Text that carries non-whitespace is split into segments
// that each contain non-whitespace, so varying CDATA marks per segment never
// creates or removes a whitespace-only piece.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Ends the process with status 2, the status main also returns for a usage error. std::exit does
// not unwind the stack, so files begun before the failure stay on disk as they are.
[[noreturn]] void die(const std::string& msg)
{
    std::fprintf(stderr, "qel_bench_gen: %s\n", msg.c_str());
    std::exit(2);
}

// splitmix64: own generator so output does not depend on the standard
// library's distribution algorithms.
class Rng
{
public:
    explicit Rng(uint64_t seed) : s_(seed ^ 0x5EEDC0DE12345678ull) {}
    // The state moves by a fixed step and the result is only a mix of it, so a value depends on
    // the seed and on how many draws came before. Adding, dropping or reordering a single draw
    // therefore changes everything generated after it.
    uint64_t next()
    {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Scales the upper 32 bits of a draw to 0..n-1 by multiplying instead of taking a remainder:
    // with n = 100 an upper half of 0x80000000 gives 50. One draw is used up whatever n is, and n
    // = 0 gives 0.
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(((next() >> 32) * n) >> 32); }
    // Both ends are included and lo must not exceed hi: range(18, 26) is 18 + below(9), so 18 to
    // 26.
    uint32_t range(uint32_t lo, uint32_t hi) { return lo + below(hi - lo + 1); }
    // True for pct values out of 100: 0 never holds and 100 always does, yet both still consume a
    // draw.
    bool chance(uint32_t pct) { return below(100) < pct; }
    template <class T, size_t N>
    const T& pick(const T (&a)[N])
    {
        return a[below(static_cast<uint32_t>(N))];
    }

private:
    uint64_t s_;
};

// Large user-space buffer: generation is dominated by small appends.
class Out
{
public:
    // Opens the file at once, so the folder must exist by then. The buffer holds 1 MiB (1u << 20
    // bytes).
    explicit Out(const std::string& path) : path_(path), buf_(1u << 20)
    {
        f_ = std::fopen(path.c_str(), "wb");
        if (!f_)
            die("cannot open " + path + ": " + std::strerror(errno));
    }
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;
    // Only releases the handle. Bytes still in buf_ reach the file through close(), so each writer
    // calls close() when its document is complete.
    ~Out()
    {
        if (f_)
            std::fclose(f_);
    }

    void put(char c)
    {
        if (used_ == buf_.size())
            flush();
        buf_[used_++] = c;
    }
    // A piece that does not fit in the free space first pushes out what is buffered, which keeps
    // the bytes in order. A piece larger than the whole buffer then goes straight to the file,
    // since it could not be copied in even after the flush.
    void put(std::string_view s)
    {
        if (s.size() > buf_.size() - used_)
        {
            flush();
            if (s.size() > buf_.size())
            {
                write(s.data(), s.size());
                return;
            }
        }
        std::memcpy(buf_.data() + used_, s.data(), s.size());
        used_ += s.size();
    }
    // The file offset that the next byte will get, whether or not the earlier bytes have left the
    // buffer. The target sizes and the letter positions used by writeChanged both rest on it.
    uint64_t pos() const { return flushed_ + used_; }
    // Must run before a.xml or b.xml is read back, because the tail of the document is still in
    // memory until then. The result of fclose is checked since a write error may only show there,
    // and f_ is cleared so that the destructor does not close the file again.
    void close()
    {
        flush();
        if (std::fclose(f_) != 0)
            die("cannot close " + path_);
        f_ = nullptr;
    }

private:
    void flush()
    {
        write(buf_.data(), used_);
        used_ = 0;
    }
    void write(const char* p, size_t n)
    {
        if (n && std::fwrite(p, 1, n, f_) != n)
            die("write failed: " + path_);
        // Counts direct writes as well as flushed ones, so pos() stays right for pieces that
        // bypass the buffer.
        flushed_ += n;
    }

    std::string path_;
    std::FILE* f_ = nullptr;
    std::vector<char> buf_;
    size_t used_ = 0;
    uint64_t flushed_ = 0;
};

// The values index kUri, Doc::pfx and the rows of the element name tables. Those name tables have
// four rows, so kXml may be used for attributes only; pickNs never returns it.
enum Ns
{
    kNone = 0,
    kOrd = 1,
    kInv = 2,
    kExt = 3,
    kXml = 4
};
// The entries for kNone and kXml are empty because startTag never writes them: no namespace is
// spelled xmlns="", and the xml prefix is bound by XML itself.
const char* const kUri[] = {"", "urn:qel:orders", "urn:qel:inventory", "urn:qel:ext", ""};

// How characters that may be escaped are written. Every choice yields the
// same characters after entity expansion.
struct Flavor
{
    // Each field is an index into the matching spelling table in putEscaped, 0 to 2, while
    // nonAscii has four modes, 0 to 3. A default Flavor thus means named entities and raw
    // non-ASCII text.
    uint8_t amp = 0;      // &amp; &#38; &#x26;
    uint8_t lt = 0;       // &lt; &#60; &#x3C;
    uint8_t gt = 0;       // &gt; raw &#62;
    uint8_t quot = 0;     // &quot; raw &#34;
    uint8_t apos = 0;     // &apos; raw &#x27;
    uint8_t nonAscii = 0; // raw, decimal refs, hex refs, only é and €
};

void putCharRef(Out& o, uint32_t cp, bool hex)
{
    // The longest reference, for code point 0x10FFFF, takes 10 characters in either base, so 16
    // bytes hold it with its terminator.
    char tmp[16];
    int n = hex ? std::snprintf(tmp, sizeof tmp, "&#x%X;", cp) : std::snprintf(tmp, sizeof tmp, "&#%u;", cp);
    o.put(std::string_view(tmp, static_cast<size_t>(n)));
}

// Decodes one UTF-8 sequence; input is generator-made, so it is valid.
uint32_t decodeUtf8(std::string_view s, size_t i, size_t& len)
{
    // The lead byte alone tells the length, so the caller must pass the start of a sequence of at
    // least two bytes. For é, bytes C3 A9, the result is (0x03 << 6) | 0x29 = 0xE9 with len 2; for
    // €, bytes E2 82 AC, it is 0x20AC with len 3.
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0xE0)
    {
        len = 2;
        return ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
    }
    if (b < 0xF0)
    {
        len = 3;
        return ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
               (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
    }
    len = 4;
    return ((b & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
}

// Escapes text or an attribute value (quote != 0). When letterPos is given,
// it receives the offset of the last ASCII letter written, so c.xml can
// change a character known to lie in character data.
void putEscaped(Out& o, std::string_view s, const Flavor& f, char quote, uint64_t* letterPos)
{
    // & and < have no raw spelling here because either would start markup, whereas >, " and ' may
    // stand raw at index 1. A raw > is fine in text as long as it does not follow "]]", which the
    // vocabulary never contains.
    static const char* const kAmp[] = {"&amp;", "&#38;", "&#x26;"};
    static const char* const kLt[] = {"&lt;", "&#60;", "&#x3C;"};
    static const char* const kGt[] = {"&gt;", ">", "&#62;"};
    static const char* const kQuot[] = {"&quot;", "\"", "&#34;"};
    static const char* const kApos[] = {"&apos;", "'", "&#x27;"};
    for (size_t i = 0; i < s.size(); ++i)
    {
        char c = s[i];
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x80)
        {
            size_t len = 1;
            uint32_t cp = decodeUtf8(s, i, len);
            // Mode 3 mixes spellings inside one text: é becomes the decimal &#233;, € becomes the
            // hexadecimal &#x20AC;, and other characters stay raw. Modes 1 and 2 turn each
            // non-ASCII character into a decimal or a hexadecimal reference.
            bool ref = f.nonAscii == 1 || f.nonAscii == 2 || (f.nonAscii == 3 && (cp == 0xE9 || cp == 0x20AC));
            if (ref)
                putCharRef(o, cp, f.nonAscii == 2 || (f.nonAscii == 3 && cp == 0x20AC));
            else
                o.put(s.substr(i, len));
            // The loop's own ++i steps over the remaining byte of the sequence.
            i += len - 1;
            continue;
        }
        switch (c)
        {
        case '&': o.put(kAmp[f.amp]); break;
        case '<': o.put(kLt[f.lt]); break;
        case '>': o.put(kGt[f.gt]); break;
        // A raw quote equal to the delimiter would end the attribute value, so index 1 falls back
        // to the entity in that case. In text quote is 0, which matches neither character, and the
        // raw form stands.
        case '"': o.put(quote == '"' && f.quot == 1 ? "&quot;" : kQuot[f.quot]); break;
        case '\'': o.put(quote == '\'' && f.apos == 1 ? "&apos;" : kApos[f.apos]); break;
        // Literal tabs and newlines in attribute values would be normalised
        // to spaces by the parser, so they must be written as references.
        case '\t':
            if (quote)
                o.put("&#9;");
            else
                o.put(c);
            break;
        case '\n':
            // f.amp also picks between the decimal and the hexadecimal newline reference, so the
            // two documents can spell a newline differently without another Flavor field.
            if (quote)
                o.put(f.amp == 0 ? "&#10;" : "&#xA;");
            else
                o.put(c);
            break;
        default:
            // Read before the put, so pos() is the offset of this very letter. Letters inside
            // references, such as those of &amp;, go out through the other cases and are not
            // recorded; changing one of those would break the reference.
            if (letterPos && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                *letterPos = o.pos();
            o.put(c);
        }
    }
}

// Meets the same contract as putEscaped for text written verbatim. It searches backwards before
// anything is put, while pos() is still the start of s: "tail text" written at offset 100 gives
// 108. Without an ASCII letter in s, the earlier *letterPos is kept.
void putRaw(Out& o, std::string_view s, uint64_t* letterPos)
{
    if (letterPos)
    {
        for (size_t i = s.size(); i-- > 0;)
        {
            char c = s[i];
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            {
                *letterPos = o.pos() + i;
                break;
            }
        }
    }
    o.put(s);
}

// ---------------------------------------------------------------------------
// Vocabulary. Nothing here contains "]]", "--" or a trailing '-', so any of
// it may go into CDATA sections and comments.

const char* const kWords[] = {"order",     "shipped",
                              "blue",      "widget",
                              "large",     "express",
                              "delivery",  "fragile",
                              "handle",    "with",
                              "care",      "the",
                              "and",       "of",
                              "box",       "pallet",
                              "north",     "south",
                              "warehouse", "invoice",
                              "pending",   "paid",
                              "refund",    "gift",
                              "wrap",      "returned",
                              "customer",  "requested",
                              "signature", "morning",
                              "evening",   "priority",
                              "standard",  "small",
                              "medium",    "item",
                              "batch",     "label",
                              "printed",   "door",
                              "leave",     "at",
                              "reception", "back",
                              "café",      "naïve",
                              "Zürich",    "São Paulo",
                              "Kraków",    "Øresund",
                              "façade",    "crème brûlée",
                              "résumé",    "Ελλάδα",
                              "Москва",    "東京",
                              "注文",      "数量",
                              "倉庫",      "배송",
                              "価格",      "€",
                              "📦",         "🚚",
                              "😀",         "R&D",
                              "A&B",       "a < b",
                              "x > y",     "\"quoted\"",
                              "O'Brien",   "5 < 6 & 7 > 3",
                              "it's",      "Tom & Jerry",
                              "<tag>",     "&amp;",
                              "déjà vu",   "€19.99",
                              "señor",     "Ærø",
                              "½ kg",      "–"};

const char* const kNames[] = {
    "José Müller",   "Ana Løvås",        "Zoë O'Neil",           "Jean-François Côté", "山田 太郎",
    "Li Wei",        "Ngozi Okafor",     "Björk Guðmundsdóttir", "Miloš Novák",        "Siobhán Ní Bhriain",
    "Élodie & Marc", "Dr. \"Doc\" Brown"};

const char* const kCities[] = {"Zürich", "São Paulo", "Kraków",    "Montréal", "東京",   "Reykjavík",
                               "Αθήνα",  "Köln",      "Dubrovnik", "Málaga",   "Tromsø", "서울"};

const char* const kStatus[] = {"open", "shipped", "paid", "cancelled", "on-hold", "returned", "backorder"};

const char* const kLangs[] = {"en", "fr", "de-CH", "ja", "pt-BR", "pl", "ko"};

const char* const kComments[] = {
    " batch boundary ",  " checked by audit ",   " TODO: confirm address ", " prix en € ",
    " 注文の確認 ",      " generated row ",      " keep in sync 📦 ",        " legacy feed, see import job ",
    " Ünïcödé comment ", " & < > are fine here "};

// Samples full of <, & and quotes, for code(). They go into CDATA sections verbatim, so none may
// contain "]]>".
const char* const kCode[] = {"if (a < b && b > c) { return \"ok\"; }",       "x = y & mask; // <b>not a tag</b>",
                             "SELECT * FROM t WHERE n < 5 AND s = 'x'",      "<p class=\"hi\">Hello &amp; welcome</p>",
                             "for (i = 0; i < n; i++) {\n  sum += v[i];\n}", "price > 100 ? 'high' : 'low'"};

// Element names per namespace, by role.
const char* const kContainers[4][10] = {
    {"legacy", "record", "fields", "row", "group", "legacy", "record", "fields", "row", "group"},
    {"order", "customer", "address", "items", "payment", "shipment", "history", "event", "lines", "contact"},
    {"item", "stock", "location", "batch", "bin", "lot", "item", "stock", "reserve", "pick"},
    {"meta", "props", "extension", "tags", "meta", "props", "extension", "tags", "audit", "trace"}};
// Rows follow Ns and a name listed twice is drawn twice as often: "sku" fills two of eight places
// in the inventory row. leafContent chooses the kind of text by some of these names, so a renamed
// entry may fall back to plain words.
const char* const kLeaves[4][8] = {{"field", "value", "key", "flag", "field", "value", "key", "code"},
                                   {"name", "street", "city", "country", "email", "total", "price", "carrier"},
                                   {"sku", "label", "count", "unit", "weight", "sku", "label", "count"},
                                   {"prop", "tag", "hint", "prop", "tag", "hint", "score", "source"}};
const char* const kMixed[4][3] = {
    {"text", "comment", "remark"}, {"note", "desc", "remark"}, {"spec", "notes", "spec"}, {"doc", "summary", "doc"}};
const char* const kInline[4][3] = {
    {"i", "u", "span"}, {"em", "b", "code"}, {"unit", "qty", "unit"}, {"ref", "term", "ref"}};
const char* const kEmpty[4][3] = {
    {"br", "hr", "nil"}, {"flag", "gift", "br"}, {"reserved", "hold", "reserved"}, {"marker", "anchor", "marker"}};

// One attribute that makeAttrs may pick; kind selects the format that attrValue gives its value.
struct AttrDef
{
    int ns;
    const char* local;
    int kind;
};
// kLoc is the kind served by the default branch of attrValue, so a new kind without a case of its
// own would get the location format.
enum
{
    kId,
    kRef,
    kWord,
    kStat,
    kDate,
    kCur,
    kText,
    kCodeV,
    kNum,
    kLang,
    kBool,
    kSku,
    kLoc
};
// Each pair of namespace and local name occurs once, which is what keeps an element from getting
// the same attribute twice: "status" appears three times, but in three namespaces. None is in the
// orders namespace, for which a.xml has no prefix and an unprefixed attribute would mean no
// namespace.
const AttrDef kAttrPool[] = {
    {kNone, "id", kId},       {kNone, "ref", kRef},      {kNone, "type", kWord}, {kNone, "status", kStat},
    {kNone, "date", kDate},   {kNone, "currency", kCur}, {kNone, "note", kText}, {kNone, "title", kText},
    {kNone, "code", kCodeV},  {kNone, "seq", kNum},      {kXml, "lang", kLang},  {kExt, "priority", kNum},
    {kExt, "channel", kWord}, {kExt, "status", kStat},   {kExt, "flag", kBool},  {kInv, "sku", kSku},
    {kInv, "loc", kLoc},      {kInv, "qty", kNum},       {kInv, "status", kStat}};
// Also the size of the index arrays in makeAttrs and startTag, so a longer pool needs no other
// change.
constexpr uint32_t kAttrPoolSize = sizeof kAttrPool / sizeof kAttrPool[0];

// Values with both kinds of quotes, markup characters, a tab and a newline, so that the quote and
// whitespace cases of putEscaped come into play.
const char* const kAttrTexts[] = {
    "R&D <dept>", "say \"hi\"",     "O'Brien & Sons", "café €5",     "line1\nline2", "tab\there", "Tom & Jerry's",
    "<none>",     "naïve > clever", "東京 & 大阪",    "plain words", "a 'b' \"c\"",  "😀 ok"};

// ---------------------------------------------------------------------------

struct Attr
{
    int ns;
    const char* local;
    std::string value;
};

// One output document with the namespace state needed to write it. The back of defaults is the
// default namespace in force at the current point; startTag pushes for an element that stays open
// and endTag pops.
struct Doc
{
    Out out;
    bool isA;
    std::vector<int> defaults; // default namespace per open element
    const char* pfx[5];        // bound prefix per namespace (not default)

    // The prefixes must be the ones that the root tags in Gen::run bind. a.xml has none for the
    // orders namespace and reaches it only as the default, while b.xml can use "o".
    Doc(const std::string& path, bool a) : out(path), isA(a)
    {
        if (a)
        {
            const char* p[5] = {"", "", "inv", "x", "xml"};
            std::memcpy(pfx, p, sizeof pfx);
        }
        else
        {
            const char* p[5] = {"", "o", "i", "ext", "xml"};
            std::memcpy(pfx, p, sizeof pfx);
        }
    }
};

// Open element names for end tags, per document.
struct Open
{
    // The two documents may use different prefixes for the same element, and an end tag must
    // repeat the one its start tag used, so startTag's results are kept here until close().
    const char* prefixA;
    const char* prefixB;
    const char* local;
};

// Renders one stream of logical events into a.xml and b.xml. run() writes the frame and calls
// container() and element(), which recurse; each event goes to both documents in step, and the
// helpers vary only the spelling. One Rng serves content and spelling alike, so a change in how
// b.xml is written also alters the content that follows.
class Gen
{
public:
    Gen(const std::string& dir, uint64_t seed) : rng_(seed), a_(dir + "/a.xml", true), b_(dir + "/b.xml", false) {}

    Rng rng_;
    Doc a_, b_;
    uint64_t letterPos_ = 0;        // in a.xml, last ASCII letter in character data
    // Ascending, because a.xml is only ever written forwards; writeChanged relies on that order.
    std::vector<uint64_t> letters_; // one such letter per text segment, in order
    // Numbers the id attributes, so an id value occurs once per document, while the ref values are
    // random and may repeat.
    uint64_t counter_ = 0;

    // For markup and whitespace that must be byte for byte the same in both documents.
    void both(std::string_view s)
    {
        a_.out.put(s);
        b_.out.put(s);
    }

    // amp, lt and gt keep 0, the named entities. Quotes are escaped in 60% of the calls, and é and
    // € become references in 80%.
    Flavor flavorA()
    {
        Flavor f;
        f.quot = static_cast<uint8_t>(rng_.chance(60) ? 0 : 1);
        f.apos = static_cast<uint8_t>(rng_.chance(60) ? 0 : 1);
        f.nonAscii = static_cast<uint8_t>(rng_.chance(80) ? 3 : 0);
        return f;
    }
    // Draws each field on its own, so one call may combine, say, a hexadecimal &, a raw > and
    // decimal references for non-ASCII text.
    Flavor flavorB()
    {
        Flavor f;
        f.amp = static_cast<uint8_t>(rng_.below(3));
        f.lt = static_cast<uint8_t>(rng_.below(3));
        f.gt = static_cast<uint8_t>(rng_.below(3));
        f.quot = static_cast<uint8_t>(rng_.below(3));
        f.apos = static_cast<uint8_t>(rng_.below(3));
        f.nonAscii = static_cast<uint8_t>(rng_.below(3));
        return f;
    }

    // --- indentation: a uses two spaces; b varies per container ------------
    void indentA(int depth)
    {
        // writeF finds the root's children by a newline and exactly two spaces, the result for
        // depth 1, so a change of this indentation must be made there too.
        a_.out.put('\n');
        for (int i = 0; i < depth; ++i)
            a_.out.put("  ");
    }
    void indentB(int depth, int style)
    {
        // A container keeps one style for all its children. Style 2 writes nothing, so a
        // whitespace text that a.xml has there is absent from b.xml.
        switch (style)
        {
        case 0:
            b_.out.put('\n');
            for (int i = 0; i < depth; ++i)
                b_.out.put('\t');
            break;
        case 1:
            b_.out.put('\n');
            for (int i = 0; i < depth; ++i)
                b_.out.put("    ");
            break;
        case 2: break; // compact
        default:
            b_.out.put("\r\n"); // parsers fold CRLF; still whitespace only
            for (int i = 0; i < depth; ++i)
                b_.out.put(' ');
        }
    }
    int pickStyleB()
    {
        // One draw split by running totals: 60% tabs, 20% four spaces, 15% compact, 5% CRLF with
        // single spaces.
        uint32_t r = rng_.below(100);
        return r < 60 ? 0 : r < 80 ? 1 : r < 95 ? 2 : 3;
    }

    // --- values --------------------------------------------------------------
    std::string number(uint32_t lo, uint32_t hi) { return std::to_string(rng_.range(lo, hi)); }
    // Makes a random value in the format of the given kind. It returns the unescaped characters;
    // putAttr escapes them separately for each document, so both carry the same value.
    std::string attrValue(int kind)
    {
        char tmp[64];
        switch (kind)
        {
        case kId: std::snprintf(tmp, sizeof tmp, "o-%08llu", static_cast<unsigned long long>(++counter_)); return tmp;
        case kRef: std::snprintf(tmp, sizeof tmp, "c-%05u", rng_.below(100000)); return tmp;
        case kWord: return rng_.pick(kWords);
        case kStat: return rng_.pick(kStatus);
        // The day stops at 28, which makes the date valid in every month.
        case kDate:
            std::snprintf(tmp, sizeof tmp, "20%02u-%02u-%02uT%02u:%02u:00Z", rng_.range(18, 26), rng_.range(1, 12),
                          rng_.range(1, 28), rng_.below(24), rng_.below(60));
            return tmp;
        // The second draw happens only when the first fails, so the shares are 50% EUR, 25% € and
        // 25% JPY.
        case kCur: return rng_.chance(50) ? "EUR" : rng_.chance(50) ? "€" : "JPY";
        case kText: return rng_.pick(kAttrTexts);
        case kCodeV:
            std::snprintf(tmp, sizeof tmp, "%c%c-%03u", 'A' + rng_.below(26), 'A' + rng_.below(26), rng_.below(1000));
            return tmp;
        case kNum: return number(0, 9999);
        case kLang: return rng_.pick(kLangs);
        case kBool: return rng_.chance(50) ? "true" : "false";
        case kSku: std::snprintf(tmp, sizeof tmp, "SKU-%06u", rng_.below(1000000)); return tmp;
        default:
            std::snprintf(tmp, sizeof tmp, "W%u/R%02u/B%03u", rng_.range(1, 9), rng_.below(100), rng_.below(1000));
            return tmp;
        }
    }

    // A segment always contains non-whitespace and never starts or ends with a
    // newline, so no rendering of it can yield a whitespace-only piece.
    std::string segment(uint32_t minWords, uint32_t maxWords, bool multiline)
    {
        std::string s;
        uint32_t n = rng_.range(minWords, maxWords);
        for (uint32_t i = 0; i < n; ++i)
        {
            // A separator goes only between words, never at the ends. Without multiline the draw
            // is skipped and the separator is a space; with it, about one in eight is a newline.
            if (i)
                s += (multiline && rng_.chance(12)) ? "\n" : " ";
            s += rng_.pick(kWords);
        }
        if (rng_.chance(30))
            s += rng_.chance(50) ? "." : ",";
        return s;
    }

    // s goes in unescaped, so it must not contain "]]>". The opening mark is put first, which
    // keeps the letters of "CDATA" out of the recorded position.
    void cdata(Out& o, std::string_view s, uint64_t* letterPos)
    {
        o.put("<![CDATA[");
        putRaw(o, s, letterPos);
        o.put("]]>");
    }

    // Renders one segment into both documents; CDATA marks vary freely.
    void emitSegment(const std::string& s, uint32_t cdataPctA, uint32_t cdataPctB)
    {
        // A segment may hold no ASCII letter at all, such as one made only of "東京"; the position
        // then stays as it was and letters_ gets no entry, so no letter is listed twice.
        const uint64_t before = letterPos_;
        if (rng_.chance(cdataPctA))
            cdata(a_.out, s, &letterPos_);
        else
            putEscaped(a_.out, s, flavorA(), 0, &letterPos_);
        if (letterPos_ != before)
            letters_.push_back(letterPos_);

        // One draw decides b.xml's form: below cdataPctB a single CDATA section, in the next 10
        // points a split into two pieces, otherwise escaped text. With 15 that means 0-14, 15-24
        // and 25-99. A segment under 4 bytes is not split.
        uint32_t r = rng_.below(100);
        if (r < cdataPctB)
        {
            cdata(b_.out, s, nullptr);
        }
        else if (r < cdataPctB + 10 && s.size() >= 4)
        {
            // Split between two ASCII letters: both halves keep non-whitespace.
            size_t cut = std::string::npos;
            // Searches from the middle to the end for two neighbouring ASCII letters, so the cut
            // cannot fall inside a UTF-8 sequence. "order box" has 9 bytes, starts at i = 4 and
            // splits into "orde" and "r box". If there is no such place, the segment is written
            // whole.
            for (size_t i = s.size() / 2; i + 1 < s.size(); ++i)
            {
                auto isAl = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
                if (isAl(s[i - 1]) && isAl(s[i]))
                {
                    cut = i;
                    break;
                }
            }
            if (cut == std::string::npos)
            {
                putEscaped(b_.out, s, flavorB(), 0, nullptr);
            }
            else
            {
                std::string_view v(s);
                bool firstCdata = rng_.chance(50);
                if (firstCdata)
                    cdata(b_.out, v.substr(0, cut), nullptr);
                else
                    putEscaped(b_.out, v.substr(0, cut), flavorB(), 0, nullptr);
                // At least one half is a CDATA section: when the first is escaped the second must
                // be marked, and only after a marked first half is there a choice. Two escaped
                // halves would be no split at all.
                if (!firstCdata || rng_.chance(50))
                    cdata(b_.out, v.substr(cut), nullptr);
                else
                    putEscaped(b_.out, v.substr(cut), flavorB(), 0, nullptr);
            }
        }
        else
        {
            putEscaped(b_.out, s, flavorB(), 0, nullptr);
        }
    }

    // --- tags -----------------------------------------------------------------
    std::vector<Attr> makeAttrs(uint32_t minN, uint32_t maxN)
    {
        // Draws without replacement: a partial shuffle moves a random unused pool index to place
        // i, so the first n entries are distinct. maxN must not exceed kAttrPoolSize, or below()
        // would be asked for a place past the end.
        uint32_t idx[kAttrPoolSize];
        for (uint32_t i = 0; i < kAttrPoolSize; ++i)
            idx[i] = i;
        uint32_t n = rng_.range(minN, maxN);
        std::vector<Attr> v;
        v.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            uint32_t j = i + rng_.below(kAttrPoolSize - i);
            std::swap(idx[i], idx[j]);
            const AttrDef& d = kAttrPool[idx[i]];
            v.push_back({d.ns, d.local, attrValue(d.kind)});
        }
        return v;
    }

    // invPfx comes from startTag because the same tag may have just bound the inventory namespace
    // to "w". Other namespaces keep the document's fixed prefix.
    void putAttr(Doc& d, const Attr& at, const char* invPfx)
    {
        d.out.put(' ');
        if (at.ns != kNone)
        {
            d.out.put(at.ns == kInv ? invPfx : d.pfx[at.ns]);
            d.out.put(':');
        }
        d.out.put(at.local);
        // a.xml always uses double quotes and takes no draw for it; b.xml uses them in 60% of its
        // attributes.
        char q = d.isA || rng_.chance(60) ? '"' : '\'';
        d.out.put('=');
        d.out.put(q);
        putEscaped(d.out, at.value, d.isA ? flavorA() : flavorB(), q, nullptr);
        d.out.put(q);
    }

    // Writes a start tag into one document and returns the element prefix.
    // Declarations are whatever that document needs to put the element in
    // namespace `ns`, plus some redundant ones.
    const char* startTag(Doc& d, int ns, const char* local, const std::vector<Attr>& attrs, bool empty)
    {
        // The default namespace in force decides which spellings are possible. newDefault is what
        // the children will see, and it differs from cur only when this tag declares another
        // default.
        int cur = d.defaults.back();
        int newDefault = cur;
        const char* prefix = "";
        const char* invPfx = d.pfx[kInv];
        std::string decls;
        if (ns == kNone)
        {
            // An element in no namespace cannot carry a prefix, so a default in force has to be
            // cancelled with xmlns="".
            if (cur != kNone)
            {
                decls += " xmlns=\"\"";
                newDefault = kNone;
            }
        }
        else if (ns == cur)
        {
            // Repeats the default already in force, a redundant declaration that changes no name.
            if (d.isA && rng_.chance(3))
            {
                decls += " xmlns=\"";
                decls += kUri[ns];
                decls += '"';
            }
        }
        else if (d.pfx[ns][0] == '\0' || (!d.isA && ns == kOrd && rng_.chance(8)))
        {
            // No prefix bound here (a's orders namespace after xmlns=""), or b
            // chooses to make the namespace the default for this subtree.
            decls += " xmlns=\"";
            // With the namespace as default the element needs no prefix, and its children inherit
            // it through newDefault.
            decls += kUri[ns];
            decls += '"';
            newDefault = ns;
        }
        else if (!d.isA && ns == kInv && rng_.chance(10))
        {
            // Binds an extra prefix on this tag. The element and its inventory attributes use it
            // together; descendants go back to the usual prefix unless they draw "w" again and
            // declare it themselves.
            prefix = "w";
            invPfx = "w";
            decls += " xmlns:w=\"urn:qel:inventory\"";
        }
        else
        {
            prefix = d.pfx[ns];
            if (d.isA && ns == kInv && rng_.chance(4))
                decls += " xmlns:inv=\"urn:qel:inventory\"";
        }

        d.out.put('<');
        if (*prefix)
        {
            d.out.put(prefix);
            d.out.put(':');
        }
        d.out.put(local);
        size_t n = attrs.size();
        // a keeps generation order; b gets its own permutation.
        uint32_t order[kAttrPoolSize];
        for (uint32_t i = 0; i < n; ++i)
            order[i] = i;
        // A full shuffle for b.xml only. Attribute order carries no meaning in XML, so this is not
        // a difference.
        if (!d.isA)
            for (uint32_t i = static_cast<uint32_t>(n); i > 1; --i)
                std::swap(order[i - 1], order[rng_.below(i)]);
        // b.xml may put its declarations between or after the attributes. A prefix may be used
        // before its declaration in the same tag, because the declaration covers the whole tag.
        size_t declAt = d.isA ? 0 : rng_.below(static_cast<uint32_t>(n + 1));
        // Runs once more than there are attributes, so that declAt = n can place the declarations
        // after the last one.
        for (size_t i = 0; i <= n; ++i)
        {
            if (i == declAt)
                d.out.put(decls);
            if (i < n)
                putAttr(d, attrs[order[i]], invPfx);
        }
        if (empty)
        {
            d.out.put("/>");
        }
        else
        {
            d.out.put('>');
            // Only a tag left open pushes, to be matched by the pop in endTag. An empty-element
            // tag has no content for a default to apply to.
            d.defaults.push_back(newDefault);
        }
        return prefix;
    }

    void emptyElement(int ns, const char* local, const std::vector<Attr>& attrs)
    {
        startTagEmpty(a_, ns, local, attrs);
        startTagEmpty(b_, ns, local, attrs);
    }
    // b may spell an empty element as a start/end pair.
    void startTagEmpty(Doc& d, int ns, const char* local, const std::vector<Attr>& attrs)
    {
        // <x/> and <x></x> mean the same to a parser. Written as a pair, the tag goes through the
        // push and pop of an ordinary element.
        bool pair = !d.isA && rng_.chance(50);
        const char* p = startTag(d, ns, local, attrs, !pair);
        if (pair)
            endTag(d, p, local);
    }
    void endTag(Doc& d, const char* prefix, const char* local)
    {
        d.out.put("</");
        if (*prefix)
        {
            d.out.put(prefix);
            d.out.put(':');
        }
        d.out.put(local);
        d.out.put('>');
        d.defaults.pop_back();
    }

    Open open(int ns, const char* local, const std::vector<Attr>& attrs)
    {
        // A braced list is evaluated from left to right, so a.xml's tag is drawn and written
        // before b.xml's. Function arguments would leave that order open, and with it the random
        // sequence.
        Open o{startTag(a_, ns, local, attrs, false), startTag(b_, ns, local, attrs, false), local};
        return o;
    }
    void close(const Open& o)
    {
        endTag(a_, o.prefixA, o.local);
        endTag(b_, o.prefixB, o.local);
    }

    // --- content --------------------------------------------------------------
    void pi(const char* target)
    {
        // Processing instructions are not among the ignored differences, so both documents get the
        // same string from a single draw.
        char tmp[64];
        std::snprintf(tmp, sizeof tmp, "<?%s step=\"%u\"?>", target, rng_.below(1000));
        both(tmp);
    }
    // Writes to one document only. That fits where comments are ignored and split no text, as
    // between the children of a container.
    void commentTo(Out& o)
    {
        o.put("<!--");
        o.put(rng_.pick(kComments));
        o.put("-->");
    }

    int pickNs(int parent)
    {
        // Shares out of 100: 50 keep the parent's namespace, 15 orders, 17 inventory, 12 extension
        // and 6 none. The parent's share adds to whichever of the others it happens to be.
        uint32_t r = rng_.below(100);
        if (r < 50)
            return parent;
        if (r < 65)
            return kOrd;
        if (r < 82)
            return kInv;
        if (r < 94)
            return kExt;
        return kNone;
    }

    void leafContent(const char* local)
    {
        std::string s;
        char tmp[48];
        if (!std::strcmp(local, "name"))
        {
            s = rng_.pick(kNames);
        }
        else if (!std::strcmp(local, "city"))
        {
            s = rng_.pick(kCities);
        }
        else if (!std::strcmp(local, "price") || !std::strcmp(local, "total"))
        {
            std::snprintf(tmp, sizeof tmp, "%s%u.%02u", rng_.chance(50) ? "€" : "", rng_.below(5000), rng_.below(100));
            s = tmp;
        }
        else if (!std::strcmp(local, "count") || !std::strcmp(local, "score") || !std::strcmp(local, "value"))
        {
            s = number(0, 100000);
        }
        else if (!std::strcmp(local, "email"))
        {
            std::snprintf(tmp, sizeof tmp, "user%u@example.org", rng_.below(100000));
            s = tmp;
        }
        else
        {
            s = segment(1, 6, false);
        }
        // Rarely marked as CDATA: 8% in a.xml and 12% in b.xml. In one leaf out of ten a second
        // segment follows directly, so a parser may report the text in several pieces that belong
        // together.
        emitSegment(s, 8, 12);
        if (rng_.chance(10))
            emitSegment(segment(1, 4, false), 20, 20);
    }

    // Mixed content is written identically in both documents apart from
    // escaping and CDATA marks: its whitespace and comments are significant
    // to how text pieces join, so they are never varied.
    void mixedContent(int depth, int ns, int maxInline)
    {
        uint32_t parts = rng_.range(1, 5);
        bool lastWasText = false;
        // A space after an inline element goes into the next segment, so it is
        // never a piece of its own in one document and joined in the other.
        bool pendingSpace = false;
        for (uint32_t p = 0; p < parts; ++p)
        {
            // Picks the kind of this part. Right after text, more text needs r below 45; after
            // another part, or at the start, r below 70 gives text. The rest goes to an inline
            // element, an empty element, a processing instruction and a comment, in that order,
            // and at depth 8 the element branches are passed over for the later ones.
            uint32_t r = rng_.below(100);
            if (r < 45 || (p == 0 && r < 60) || (!lastWasText && r < 70))
            {
                uint32_t segs = rng_.range(1, 3);
                for (uint32_t i = 0; i < segs; ++i)
                {
                    // Consecutive segments have nothing between them, so they form one run of text
                    // whose pieces may each be CDATA or escaped. Only the first can take the
                    // pending space.
                    std::string s = segment(2, 14, rng_.chance(20));
                    if (pendingSpace)
                        s.insert(0, 1, ' ');
                    pendingSpace = false;
                    emitSegment(s, 10, 15);
                }
                lastWasText = true;
                continue;
            }
            lastWasText = false;
            // No text follows to take the space, so it is written on its own, in both documents
            // alike.
            if (pendingSpace)
                both(" "); // identical whitespace-only text
            pendingSpace = false;
            if (r < 80 && depth < 8 && maxInline > 0)
            {
                int ins = pickNs(ns);
                const char* name = kInline[ins][rng_.below(3)];
                Open o = open(ins, name, makeAttrs(0, 2));
                // Nesting is bounded twice: by the depth limit of 8 and by maxInline, which drops
                // by one per level.
                if (rng_.chance(15) && depth + 1 < 8)
                    mixedContent(depth + 1, ins, maxInline - 1);
                else
                    emitSegment(segment(1, 3, false), 10, 15);
                close(o);
                pendingSpace = rng_.chance(25);
            }
            else if (r < 88 && depth < 8)
            {
                int ens = pickNs(ns);
                emptyElement(ens, kEmpty[ens][rng_.below(3)], makeAttrs(0, 1));
            }
            else if (r < 94)
            {
                pi("qel-mark");
            }
            else
            {
                std::string_view c = rng_.pick(kComments);
                both("<!--");
                both(c);
                both("-->");
            }
        }
        if (pendingSpace)
            both(" ");
    }

    void code(int ns)
    {
        Open o = open(ns, "script", makeAttrs(1, 2));
        std::string s = rng_.pick(kCode);
        // Mostly CDATA in a.xml and mostly escaped in b.xml, so the same code text is usually
        // spelled in two ways.
        emitSegment(s, 85, 30);
        close(o);
    }

    // Writes one random element. Below maxDepth, 40% are containers, 30% leaves, 15% mixed, 7%
    // empty and 8% code. At maxDepth the container share falls to the leaves, which ends the
    // recursion.
    void element(int depth, int maxDepth, int parentNs)
    {
        int ns = pickNs(parentNs);
        uint32_t r = rng_.below(100);
        if (depth < maxDepth && r < 40)
        {
            container(depth, maxDepth, ns, kContainers[ns][rng_.below(10)]);
        }
        else if (r < 70)
        {
            Open o = open(ns, kLeaves[ns][rng_.below(8)], makeAttrs(1, 4));
            leafContent(o.local);
            close(o);
        }
        else if (r < 85)
        {
            Open o = open(ns, kMixed[ns][rng_.below(3)], makeAttrs(1, 3));
            mixedContent(depth, ns, 3);
            close(o);
        }
        else if (r < 92)
        {
            emptyElement(ns, kEmpty[ns][rng_.below(3)], makeAttrs(2, 5));
        }
        else
        {
            code(ns);
        }
    }

    // Element-only content: only here do whitespace and comments vary.
    void container(int depth, int maxDepth, int ns, const char* local)
    {
        // depth is the indentation of the children: the caller has already indented this start tag
        // by depth - 1, and the end tag goes back to that level. A container called with 2
        // therefore sits at level 1.
        Open o = open(ns, local, makeAttrs(2, 6));
        int styleB = pickStyleB();
        uint32_t kids = rng_.range(1, 6);
        for (uint32_t k = 0; k < kids; ++k)
        {
            // The two documents draw their comments independently, so one may have a comment where
            // the other has none. Each comment brings its own indentation, leaving only whitespace
            // and comments between the elements.
            if (rng_.chance(6))
            {
                indentA(depth);
                commentTo(a_.out);
            }
            if (rng_.chance(6))
            {
                indentB(depth, styleB);
                commentTo(b_.out);
            }
            indentA(depth);
            indentB(depth, styleB);
            if (rng_.chance(3))
            {
                pi("qel-audit");
                indentA(depth);
                indentB(depth, styleB);
            }
            element(depth + 1, maxDepth, ns);
        }
        indentA(depth - 1);
        indentB(depth - 1, styleB);
        close(o);
    }

    // size bounds a.xml alone; the length of b.xml follows from its own spellings. The test comes
    // between the root's children, so a.xml may pass the target by as much as its last child.
    void run(uint64_t size, uint64_t seed)
    {
        char head[160];
        std::snprintf(head, sizeof head, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        both(head);
        a_.out.put("<!-- QelXmlTools benchmark document -->\n");
        std::snprintf(head, sizeof head, "<?qel-bench shape=\"doc\" seed=\"%llu\"?>\n",
                      static_cast<unsigned long long>(seed));
        both(head);
        b_.out.put("<!-- same orders, other spelling -->\n");

        // The first entry stands for the space outside the root, where no default applies. The
        // root's own default is pushed below and must agree with the xmlns in the literal tag:
        // orders in a.xml, extension in b.xml.
        a_.defaults.push_back(kNone);
        b_.defaults.push_back(kNone);
        a_.out.put("<orders xmlns=\"urn:qel:orders\" xmlns:inv=\"urn:qel:inventory\" "
                   "xmlns:x=\"urn:qel:ext\" version=\"3\" x:source=\"bench\">");
        a_.defaults.push_back(kOrd);
        // Besides the prefixes listed in Doc, b.xml binds the extension namespace to "x" and makes
        // it the default. The root thus has another prefix and another default than in a.xml, but
        // the same names.
        b_.out.put("<o:orders x:source='bench' xmlns:x='urn:qel:ext' version=\"3\" "
                   "xmlns:i=\"urn:qel:inventory\" xmlns=\"urn:qel:ext\" "
                   "xmlns:ext=\"urn:qel:ext\" xmlns:o=\"urn:qel:orders\">");
        b_.defaults.push_back(kExt);
        int styleB = 0;
        const uint64_t tail = 128;
        // The body runs before the test, so even a tiny size gives the root one child. tail keeps
        // room for the summary and the end tag.
        do
        {
            if (rng_.chance(5))
            {
                indentA(1);
                commentTo(a_.out);
            }
            if (rng_.chance(5))
            {
                indentB(1, styleB);
                commentTo(b_.out);
            }
            indentA(1);
            indentB(1, styleB);
            if (rng_.chance(2))
            {
                pi("qel-batch");
                indentA(1);
                indentB(1, styleB);
            }
            // In 3% of the rounds maxDepth equals depth, so element() cannot open a container and
            // the root gets a leaf, mixed, empty or code child. Otherwise it gets an order of
            // random depth limit.
            if (rng_.chance(3))
                element(2, 2, kOrd);
            else
                container(2, static_cast<int>(rng_.range(2, 8)), kOrd, "order");
        } while (a_.out.pos() + tail < size);

        // Closing text near the end gives c.xml a character to change.
        indentA(1);
        indentB(1, styleB);
        Open o = open(kOrd, "summary", makeAttrs(1, 2));
        // With 0 for a.xml the text is always escaped there. Its last letter, the g of "pending",
        // is the one that c.xml turns into h.
        emitSegment("end of batch, checksum pending", 0, 50);
        close(o);
        indentA(0);
        indentB(0, styleB);
        a_.out.put("</orders>\n<!-- end -->\n");
        b_.out.put("</o:orders>\n");
        both("<?qel-bench-end?>\n");
        b_.out.put("<!-- trailer only in b -->\n");
    }
};

// ---------------------------------------------------------------------------
// Pathological shapes: small vocabulary, linear structure.

void shapeAttrs(Out& a, Out& b, uint64_t count, uint64_t& letterPos)
{
    // Builds one element with count attributes. a.xml writes them forwards and b.xml backwards,
    // and nothing is stored: name, prefix and value follow from the index alone, so both loops
    // arrive at the same set.
    a.put("<?xml version=\"1.0\"?>\n<r xmlns:x=\"urn:qel:ext\">\n<big");
    b.put("<?xml version=\"1.0\"?>\n<r xmlns:e=\"urn:qel:ext\">\n<big");
    auto attrName = [](uint64_t i, char* buf, size_t n)
    { return std::snprintf(buf, n, "a%07llu", static_cast<unsigned long long>(i)); };
    char name[32];
    char val[32];
    for (uint64_t i = 0; i < count; ++i)
    {
        int nl = attrName(i, name, sizeof name);
        // The value is a fixed function of the index: 1 gives v7919, and 200 gives 1583800 %
        // 1000003, which is v583797.
        int vl = std::snprintf(val, sizeof val, "v%llu", static_cast<unsigned long long>(i * 7919 % 1000003));
        a.put(i % 5 == 0 ? " x:" : " ");
        a.put(std::string_view(name, static_cast<size_t>(nl)));
        a.put("=\"");
        a.put(std::string_view(val, static_cast<size_t>(vl)));
        a.put('"');
    }
    // b lists the same attributes in reverse order, under another prefix.
    for (uint64_t k = count; k-- > 0;)
    {
        int nl = attrName(k, name, sizeof name);
        int vl = std::snprintf(val, sizeof val, "v%llu", static_cast<unsigned long long>(k * 7919 % 1000003));
        b.put(k % 5 == 0 ? "\n e:" : "\n ");
        b.put(std::string_view(name, static_cast<size_t>(nl)));
        b.put("='");
        b.put(std::string_view(val, static_cast<size_t>(vl)));
        b.put('\'');
    }
    // The large element is empty in both: a.xml closes the tag itself and b.xml uses an end tag.
    // The short text after it holds the letter that c.xml changes.
    a.put("/>\n<t>");
    b.put("></big>\n\t<t>");
    putRaw(a, "tail text", &letterPos);
    b.put("tail text");
    a.put("</t>\n</r>\n");
    b.put("</t>\n</r>\n");
}

// Dense markup: a list of small elements, each with prefixed and plain attributes, an empty child,
// a short text and another child; b.xml binds other prefixes to the same URIs, writes each tag's
// attributes in reverse order and indents otherwise. `letters` gets a letter of every text.
void shapeDense(Out& a, Out& b, uint64_t size, std::vector<uint64_t>& letters, uint64_t& letterPos)
{
    a.put("<?xml version=\"1.0\"?>\n<r xmlns=\"urn:qel:dense\" xmlns:p=\"urn:qel:p\" xmlns:q=\"urn:qel:q\">\n");
    b.put("<?xml version=\"1.0\"?>\n<r xmlns:pp=\"urn:qel:p\" xmlns=\"urn:qel:dense\" xmlns:qq=\"urn:qel:q\">\n");
    const char* const words[] = {"red", "blue", "green", "amber", "grey", "teal", "plum"};
    char row[256];
    // The test comes before each row, so a.xml exceeds size by at most one row and the closing
    // tag.
    for (uint64_t i = 0; a.pos() < size; ++i)
    {
        const auto n = static_cast<unsigned long long>(i);
        const char* word = words[i % 7];
        int length = std::snprintf(row, sizeof row, " <i id=\"%llu\" p:s=\"%llu\" q:t=\"v%llu\"><j p:k=\"%llu\"/><t>",
                                   n, n % 7, n % 13, n % 3);
        a.put(std::string_view(row, static_cast<size_t>(length)));
        // pos() is now the first letter of the word, which d.xml may change, while putRaw records
        // the last letter for c.xml. "red" would become "sed" in one and "ree" in the other.
        letters.push_back(a.pos());
        putRaw(a, word, &letterPos);
        length = std::snprintf(row, sizeof row, "</t><u a=\"%llu\" b=\"x\"/></i>\n", n % 7);
        a.put(std::string_view(row, static_cast<size_t>(length)));
        length = std::snprintf(row, sizeof row,
                               "\t<i qq:t='v%llu' pp:s='%llu' id='%llu'>\n\t\t<j pp:k='%llu'></j>\n\t\t<t>%s</t>"
                               "\n\t\t<u b='x' a='%llu'/>\n\t</i>\n",
                               n % 13, n % 7, n, n % 3, word, n % 7);
        b.put(std::string_view(row, static_cast<size_t>(length)));
    }
    a.put("</r>\n");
    b.put("</r>\n");
}

void shapeText(Out& a, Out& b, uint64_t size, Rng& rng, uint64_t& letterPos)
{
    a.put("<?xml version=\"1.0\"?>\n<r><t>");
    b.put("<?xml version=\"1.0\"?>\n<r><t>");
    std::string chunk;
    // a.xml keeps the default spelling, with named entities and raw non-ASCII text. b.xml writes &
    // as &#38;, leaves > raw and turns non-ASCII characters into hexadecimal references.
    Flavor fa;
    Flavor fb;
    fb.amp = 1;
    fb.gt = 1;
    fb.nonAscii = 2;
    // Chunks start and end with a letter, so varying CDATA marks at chunk
    // boundaries never isolates whitespace.
    uint64_t n = 0;
    // The 32 bytes leave room for the final word and the end tags. A chunk is at least 4000 bytes
    // and is not cut, so the last one can pass the target.
    while (a.pos() + 32 < size)
    {
        chunk.clear();
        while (chunk.size() < 4000)
        {
            chunk += rng.pick(kWords);
            chunk += (++n % 11 == 0) ? "\n" : " ";
        }
        chunk += "end";
        putEscaped(a, chunk, fa, 0, &letterPos);
        // n counts words across all chunks, so whether a chunk becomes a CDATA section depends on
        // the running total being a multiple of 3.
        if (n % 3 == 0)
        {
            b.put("<![CDATA[");
            b.put(chunk);
            b.put("]]>");
        }
        else
        {
            putEscaped(b, chunk, fb, 0, nullptr);
        }
    }
    putRaw(a, "final", &letterPos);
    b.put("final");
    a.put("</t></r>\n");
    b.put("</t></r>\n");
}

void shapeDeep(Out& a, Out& b, uint64_t levels, uint64_t& letterPos)
{
    a.put("<?xml version=\"1.0\"?>\n<x:n xmlns:x=\"urn:qel:ext\">");
    b.put("<?xml version=\"1.0\"?>\n<n xmlns=\"urn:qel:ext\">");
    // Starts at 1 because the root is the first level: levels = 3 writes two inner start tags and,
    // further down, two inner end tags. b.xml needs no prefix, as the root's default namespace
    // reaches all levels.
    for (uint64_t i = 1; i < levels; ++i)
    {
        a.put("<x:n>");
        // Breaks b.xml's line at every 64th level; between two start tags the newline is
        // whitespace-only text.
        b.put(i % 64 == 0 ? "\n<n>" : "<n>");
    }
    a.put("bottom");
    b.put("bottom");
    // b's newlines go before end tags only, so the text after the last inner
    // end tag starts at the same character in both documents.
    for (uint64_t i = 1; i < levels; ++i)
    {
        a.put("</x:n>");
        b.put(i % 64 == 0 ? "\n</n>" : "</n>");
    }
    putRaw(a, "tail", &letterPos);
    b.put("tail");
    a.put("</x:n>\n");
    b.put("</n>\n");
}

// One element with `count` keyed children, for --unordered. a.xml lists the items in key order;
// b.xml is the same list written otherwise (other quotes, other indentation), so a ~ b holds as for
// every shape; u.xml lists a.xml's items in a random order; v.xml is u.xml with `changes` of them
// given another quantity, spread evenly over the keys.
class KeyedItems
{
public:
    // Creates the items first and the shuffled order after them from the same generator, so all
    // four files are written from one fixed set. The count must fit in 32 bits for the shuffle's
    // below().
    KeyedItems(uint64_t count, uint64_t seed) : rng_(seed ^ 0x5C0FFEEull)
    {
        for (uint64_t i = 0; i < count; ++i)
            items_.push_back(makeItem(i));
        order_.resize(items_.size());
        for (size_t i = 0; i < order_.size(); ++i)
            order_[i] = i;
        for (size_t i = order_.size(); i > 1; --i)
            std::swap(order_[i - 1], order_[rng_.below(static_cast<uint32_t>(i))]);
    }

    // Only a.xml reports letter positions, since only its copy c.xml needs one. u.xml and v.xml
    // share order_, so they differ in nothing but the changed quantities.
    void write(const std::string& dir, uint64_t changes, uint64_t& letterPos)
    {
        writeInOrder(dir + "/a.xml", '"', "\n  ", &letterPos);
        writeInOrder(dir + "/b.xml", '\'', "\n\t", nullptr);
        writeShuffled(dir + "/u.xml", 0);
        writeShuffled(dir + "/v.xml", changes);
    }

private:
    struct Item
    {
        std::string sku;
        std::string name;
        uint32_t qty;
        // The price as a whole number of cents, split only when printed: 12345 becomes 123.45 and
        // 100 becomes 1.00.
        uint32_t cents;
    };

    Item makeItem(uint64_t i)
    {
        char sku[32];
        // Padding to eight digits makes the order of the keys as text the same as their numeric
        // order for indices up to 99999999.
        std::snprintf(sku, sizeof sku, "K%08llu", static_cast<unsigned long long>(i));
        std::string name = rng_.pick(kWords);
        name += ' ';
        name += rng_.pick(kWords);
        name += " box"; // ends in a letter, for c.xml's change
        return {sku, name, rng_.range(1, 500), rng_.range(100, 99999)};
    }

    // The quantity is passed beside the item so that v.xml can show another one without altering
    // items_, which the other files share.
    static void putItem(Out& o, const Item& item, char quote, uint32_t qty, uint64_t* letterPos)
    {
        char num[96];
        o.put("<item sku=");
        o.put(quote);
        o.put(item.sku);
        o.put(quote);
        o.put("><name>");
        Flavor f;
        putEscaped(o, item.name, f, 0, letterPos);
        int n = std::snprintf(num, sizeof num, "</name><qty>%u</qty><price>%u.%02u</price></item>", qty,
                              item.cents / 100, item.cents % 100);
        o.put(std::string_view(num, static_cast<size_t>(n)));
    }

    void writeInOrder(const std::string& path, char quote, std::string_view indent, uint64_t* letterPos)
    {
        Out o(path);
        o.put("<?xml version=\"1.0\"?>\n<items>");
        for (const Item& item : items_)
        {
            o.put(indent);
            putItem(o, item, quote, item.qty, letterPos);
        }
        o.put("\n</items>\n");
        o.close();
    }

    void writeShuffled(const std::string& path, uint64_t changes)
    {
        // The distance between changed items by key. With 1000 items and 10 changes it is 100, and
        // items 50, 150 up to 950 change. More changes than items give a step of 1, so each item
        // changes; 0 turns changing off for u.xml.
        const uint64_t step = changes ? std::max<uint64_t>(1, items_.size() / changes) : 0;
        Out o(path);
        o.put("<?xml version=\"1.0\"?>\n<items>");
        for (size_t index : order_)
        {
            const Item& item = items_[index];
            // index is the place in key order, not in the shuffled file, which spreads the changes
            // over the keys. The last test stops surplus changes when the division leaves a
            // remainder: 19 items with 10 changes have a step of 1, and only items 0 to 9 change.
            const bool changed = step && index % step == step / 2 && index / step < changes;
            o.put("\n  ");
            putItem(o, item, '"', changed ? item.qty + 1 : item.qty, nullptr);
        }
        o.put("\n</items>\n");
        o.close();
    }

    Rng rng_;
    std::vector<Item> items_;
    std::vector<size_t> order_;
};

// Writes `name`: a.xml with the bytes at `positions` (ascending, each an
// ASCII letter in text) changed.
void writeChanged(const std::string& dir, const char* name, const std::vector<uint64_t>& positions)
{
    // a.xml must be closed by now. It is copied in blocks, so its size does not matter for memory.
    std::FILE* in = std::fopen((dir + "/a.xml").c_str(), "rb");
    if (!in)
        die("cannot reopen a.xml");
    Out c(dir + "/" + name);
    std::vector<char> buf(1u << 20);
    uint64_t off = 0;
    size_t next = 0;
    for (;;)
    {
        size_t n = std::fread(buf.data(), 1, buf.size(), in);
        if (n == 0)
            break;
        // Handles the positions that fall into this block; off is the offset of the block's first
        // byte. The subtraction below holds only because positions ascend, which means none is
        // left over from an earlier block.
        for (; next < positions.size() && positions[next] < off + n; ++next)
        {
            char& ch = buf[positions[next] - off];
            if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')))
                die("internal: change position is not a letter");
            // Gives another letter of the same case, with z going to a. The length stays the same,
            // so the remaining positions still fit, and a letter can never turn into markup or
            // whitespace.
            ch = (ch == 'z') ? 'a' : (ch == 'Z') ? 'A' : static_cast<char>(ch + 1);
        }
        c.put(std::string_view(buf.data(), n));
        off += n;
    }
    std::fclose(in);
    c.close();
    // A position left over lies at or past the end of a.xml, so the copy lacks a change it was
    // meant to have.
    if (next != positions.size())
        die("internal: change position beyond a.xml");
}

// c.xml is a.xml with the byte at `pos` (an ASCII letter in text) changed.
void writeC(const std::string& dir, uint64_t pos) { writeChanged(dir, "c.xml", {pos}); }

void usage(std::FILE* to)
{
    std::fprintf(to, "usage: qel_bench_gen --size BYTES --seed N --out DIR\n"
                     "                     [--shape doc|attrs|text|deep|keyed|dense] [--count N]\n"
                     "                     [--changes N] [--pairs N] [--shuffle N]\n"
                     "Writes DIR/a.xml (about BYTES bytes), DIR/b.xml (equivalent\n"
                     "under all relaxations) and DIR/c.xml (one text character\n"
                     "changed near the end). --count sets the number of attributes\n"
                     "(attrs), nesting levels (deep) or keyed children (keyed) instead\n"
                     "of deriving it from --size. Shape keyed: one <items> element\n"
                     "of <item sku=...> children in key order; it also writes\n"
                     "DIR/u.xml (the children shuffled) and DIR/v.xml (u.xml with\n"
                     "--changes quantities changed, spread over the keys; default 10).\n"
                     "--changes N (shapes doc and dense) also writes DIR/d.xml: a.xml\n"
                     "with N text characters changed, spread evenly. Shape dense:\n"
                     "a list of small elements with prefixed attributes. --shuffle N\n"
                     "(shape doc) also writes DIR/f.xml: a.xml with the root's\n"
                     "children shuffled within runs of N. --pairs N also\n"
                     "copies a.xml and b.xml into N pairs of files, DIR/tree-a/dK/fM.xml\n"
                     "and DIR/tree-b/dK/fM.xml, 100 to a folder.\n");
}

uint64_t parseNum(const char* s, const char* what)
{
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // otherwise be taken for this one. The checks reject an empty string, where end equals s, and
    // trailing characters, as in "10k".
    errno = 0;
    unsigned long long v = std::strtoull(s, &end, 10);
    if (errno || !end || *end || end == s)
        die(std::string("bad ") + what + ": " + s);
    return v;
}

std::string readFile(const std::string& path)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        die("cannot open " + path + ": " + std::strerror(errno));
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        bytes.append(buf, n);
    std::fclose(in);
    return bytes;
}

// Many pairs of small files in two trees, for directory mode.
void writeTrees(const std::string& out, uint64_t pairs)
{
    // Both documents are read once and kept in memory, then written out for each pair. They must
    // have been closed before.
    const std::string docs[2] = {readFile(out + "/a.xml"), readFile(out + "/b.xml")};
    const char* sides[2] = {"/tree-a", "/tree-b"};
    for (uint64_t i = 0; i < pairs; ++i)
    {
        for (int side = 0; side < 2; ++side)
        {
            const std::string dir = out + sides[side] + "/d" + std::to_string(i / 100);
            // The first file of each hundred creates the folder for the rest: pair 200 makes d2,
            // and pair 250 is written there as f50.xml.
            if (i % 100 == 0)
            {
                std::error_code ec;
                std::filesystem::create_directories(dir, ec);
                if (ec)
                    die("cannot create " + dir + ": " + ec.message());
            }
            const std::string path = dir + "/f" + std::to_string(i % 100) + ".xml";
            std::FILE* f = std::fopen(path.c_str(), "wb");
            // The order matters: a file that did not open is never written, and fclose is reached
            // only after a complete write. Its result counts as well, since buffered bytes may
            // fail there.
            if (!f || std::fwrite(docs[side].data(), 1, docs[side].size(), f) != docs[side].size() ||
                std::fclose(f) != 0)
                die("cannot write " + path);
        }
    }
}

// f.xml is a.xml with the root's children shuffled within runs of `run`: the same content, moved a
// little, as a list whose order does not matter looks after a rewrite. A child is a line at the
// root's indentation (two spaces) up to the next such line; the root's end tag stays last.
void writeF(const std::string& dir, uint64_t run, uint64_t seed)
{
    const std::string a = readFile(dir + "/a.xml");
    // Deeper elements have more than two spaces before the <, so they do not match. The last line
    // starting with an end tag at the margin is the root's, even with a comment and a processing
    // instruction after it.
    const size_t first = a.find("\n  <");
    const size_t end = a.rfind("\n</");
    if (first == std::string::npos || end == std::string::npos || end < first)
        die("internal: no root children in a.xml");
    std::vector<std::string_view> children;
    for (size_t from = first; from < end;)
    {
        size_t next = a.find("\n  <", from + 1);
        // A container's own end tag also stands at two spaces; a[next + 4] is the character after
        // the <, and a slash there means the child goes on to the next match. Comments and
        // processing instructions at this level count as children of their own.
        while (next != std::string::npos && next < end && a[next + 4] == '/')
            next = a.find("\n  <", next + 1);
        if (next == std::string::npos || next > end)
            next = end;
        // A view into a, which must stay unchanged until f.xml is written. Each piece begins with
        // its newline and indentation, so the pieces can be joined in any order.
        children.emplace_back(a.data() + from, next - from);
        from = next;
    }
    Rng rng(seed ^ 0xF00Dull);
    // Shuffles each run by itself, so a child moves fewer than run places. The last run may be
    // shorter. run must not be 0, or start would never advance; main calls this only for a nonzero
    // value.
    for (size_t start = 0; start < children.size(); start += run)
    {
        const size_t count = std::min<size_t>(run, children.size() - start);
        for (size_t i = count; i > 1; --i)
            std::swap(children[start + i - 1], children[start + rng.below(static_cast<uint32_t>(i))]);
    }
    Out f(dir + "/f.xml");
    f.put(std::string_view(a.data(), first));
    for (std::string_view child : children)
        f.put(child);
    f.put(std::string_view(a.data() + end, a.size() - end));
    f.close();
}

// d.xml is a.xml with `count` letters changed, spread evenly over `letters`.
void writeD(const std::string& dir, const std::vector<uint64_t>& letters, uint64_t count)
{
    if (count > letters.size())
        die("--changes is more than the text segments");
    std::vector<uint64_t> positions;
    // Takes the middle of each of count equal parts: 100 letters and 4 changes give indices 12,
    // 37, 62 and 87. As count is at most the number of letters, the indices are distinct and
    // ascending, as writeChanged requires.
    for (uint64_t i = 0; i < count; ++i)
        positions.push_back(letters[(2 * i + 1) * letters.size() / (2 * count)]);
    writeChanged(dir, "d.xml", positions);
}
} // namespace

int main(int argc, char** argv)
{
    uint64_t size = 0;
    uint64_t seed = 1;
    uint64_t count = 0;
    uint64_t changes = 0;
    uint64_t pairs = 0;
    uint64_t shuffle = 0;
    std::string out;
    std::string shape = "doc";
    for (int i = 1; i < argc; ++i)
    {
        std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help")
        {
            usage(stdout);
            return 0;
        }
        // Apart from help, each option takes a value, so a last argument without one is a usage
        // error.
        if (i + 1 >= argc)
        {
            usage(stderr);
            return 2;
        }
        const char* v = argv[++i];
        if (arg == "--size")
            size = parseNum(v, "size");
        else if (arg == "--seed")
            seed = parseNum(v, "seed");
        else if (arg == "--count")
            count = parseNum(v, "count");
        else if (arg == "--changes")
            changes = parseNum(v, "changes");
        else if (arg == "--pairs")
            pairs = parseNum(v, "pairs");
        else if (arg == "--shuffle")
            shuffle = parseNum(v, "shuffle");
        else if (arg == "--out")
            out = v;
        else if (arg == "--shape")
            shape = v;
        else
        {
            usage(stderr);
            return 2;
        }
    }
    if (out.empty() || (size == 0 && count == 0))
    {
        usage(stderr);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec)
        die("cannot create " + out + ": " + ec.message());

    uint64_t letterPos = 0;
    // The letters d.xml may change, for the dense shape.
    std::vector<uint64_t> denseLetters;
    if (shape == "doc")
    {
        Gen g(out, seed);
        g.run(size, seed);
        // Both files are closed before writeD, writeF and writeC read a.xml back; without that its
        // buffered end would be missing.
        g.a_.out.close();
        g.b_.out.close();
        letterPos = g.letterPos_;
        if (changes)
            writeD(out, g.letters_, changes);
        if (shuffle)
            writeF(out, shuffle, seed);
    }
    else if (shape == "keyed")
    {
        // About 100 bytes per item in a.xml.
        KeyedItems items(count ? count : size / 100 + 1, seed);
        items.write(out, changes ? changes : 10, letterPos);
    }
    else
    {
        Out a(out + "/a.xml");
        Out b(out + "/b.xml");
        Rng rng(seed);
        if (shape == "attrs")
        {
            // About 19 bytes per attribute in a.xml.
            shapeAttrs(a, b, count ? count : size / 19 + 1, letterPos);
        }
        else if (shape == "text")
        {
            shapeText(a, b, size, rng, letterPos);
        }
        else if (shape == "deep")
        {
            // 11 bytes per level in a.xml.
            shapeDeep(a, b, count ? count : size / 11 + 1, letterPos);
        }
        else if (shape == "dense")
        {
            shapeDense(a, b, size, denseLetters, letterPos);
        }
        else
        {
            die("unknown shape: " + shape);
        }
        a.close();
        b.close();
        // Only the dense shape fills denseLetters, so --changes has no effect for attrs, text and
        // deep.
        if (changes && !denseLetters.empty())
            writeD(out, denseLetters, changes);
    }
    // Runs for each shape, with the position that the shape recorded last in a.xml's text.
    writeC(out, letterPos);
    if (pairs > 0)
        writeTrees(out, pairs);
    return 0;
}
