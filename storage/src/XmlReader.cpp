#include "XmlReader.h"

#include "KeyPath.h"
#include "TreeErrors.h"
#include "TreeXml.h"
#include "scrivory/CTreeNode.h"

namespace scrivory::detail {
namespace {

std::string_view TrimSpaces(std::string_view Text)
{
    const size_t first = Text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return Text.substr(first, Text.find_last_not_of(' ') - first + 1);
}

bool IsWhiteSpace(char c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; }

// Where the reader is in the text. Outside tags the text belongs to the pending element, the
// one whose start tag was read last; after an end tag there is none. Inside a tag the
// characters that are no markup are added to the pending name until a space, '?' or "<!"
// closes it. A tag in which '/' follows '<' is an end tag; the name it gathers is only asked
// whether it is empty. A quoted value returns to the tag it was opened in and a comment ends
// in the content, so both come in variants that keep what the tag was.
enum class Place : unsigned char {
    // Text of the pending element. While there is none (at the start, after "<!--...-->" or
    // "<?...?>") only white space may follow.
    Content,
    // Text after an end tag or "<name />": the next '<' forgets the pending name instead of
    // storing the element.
    AfterEndTag,
    // A tag's name, open to the characters that follow.
    StartTagName,
    EndTagName,
    // The rest of a tag after its name: its attributes, and the whole of "<?...?>" and
    // "<!...>", which have no name.
    StartTag,
    EndTag,
    // A quoted attribute value, skipped up to the closing quotation mark.
    ValueInStartTag,
    ValueInEndTag,
    // A quoted value right after an '=' that went into the still open name, which goes on
    // after it: "<a="x"b>" is named a=b.
    ValueInStartTagName,
    ValueInEndTagName,
    // A comment: only "-->" ends it. One opened inside an end tag ends after that end tag.
    Comment,
    CommentInEndTag,
};

constexpr bool IsEndTag(Place Tag) { return Tag == Place::EndTagName || Tag == Place::EndTag; }

constexpr bool IsNameOpen(Place Tag) { return Tag == Place::StartTagName || Tag == Place::EndTagName; }

constexpr Place NameClosed(Place Tag) { return IsEndTag(Tag) ? Place::EndTag : Place::StartTag; }

// '/' right after '<' makes the tag an end tag; an open name stays open.
constexpr Place AsEndTag(Place Tag) { return IsNameOpen(Tag) ? Place::EndTagName : Place::EndTag; }

constexpr Place ValueIn(Place Tag)
{
    switch (Tag) {
    case Place::StartTagName:
        return Place::ValueInStartTagName;
    case Place::EndTagName:
        return Place::ValueInEndTagName;
    case Place::EndTag:
        return Place::ValueInEndTag;
    default:
        return Place::ValueInStartTag;
    }
}

constexpr Place TagAround(Place Value)
{
    switch (Value) {
    case Place::ValueInStartTagName:
        return Place::StartTagName;
    case Place::ValueInEndTagName:
        return Place::EndTagName;
    case Place::ValueInEndTag:
        return Place::EndTag;
    default:
        return Place::StartTag;
    }
}

}  // namespace

XmlReader::XmlReader(CTreeNode& Target) : m_Target(Target) {}

// The reader's state is the path, the pending element with its content, the previous
// character and the place in the text; each character is handled by the rule of that place
// and the first of its cases that applies.
bool XmlReader::Read(std::string_view Text)
{
    Place place = Place::Content;
    char previous = '\0';
    const size_t length = Text.size();
    for (size_t i = 0; i < length; ++i) {
        const char c = Text[i];
        switch (place) {
        case Place::Comment:
        case Place::CommentInEndTag:
            if (c == '-' && Text.substr(i + 1, 2) == "->") {
                place = place == Place::Comment ? Place::Content : Place::AfterEndTag;
                i += 2;
            }
            break;

        case Place::ValueInStartTag:
        case Place::ValueInEndTag:
        case Place::ValueInStartTagName:
        case Place::ValueInEndTagName:
            if (c == '"')
                place = TagAround(place);
            break;

        case Place::StartTagName:
        case Place::EndTagName:
        case Place::StartTag:
        case Place::EndTag:
            switch (c) {
            case '/':
                // "</" ends the element the path names last; elsewhere '/' may only follow a
                // space, as in "<name />".
                if (previous == '<') {
                    place = AsEndTag(place);
                    DropLastKey();
                } else if (previous != ' ') {
                    return false;
                }
                break;
            case '!':
                // '!' may only follow '<'. "<!--" opens a comment, any other "<!" closes the
                // name; either way the two characters after the '!' are skipped.
                if (previous != '<')
                    return false;
                if (Text.substr(i + 1, 2) == "--") {
                    place = IsEndTag(place) ? Place::CommentInEndTag : Place::Comment;
                } else {
                    place = NameClosed(place);
                }
                i += 2;
                break;
            case '?':
            case ' ':
                place = NameClosed(place);
                break;
            case '"':
                // A quoted value may only follow a space or '='.
                if (previous != ' ' && previous != '=')
                    return false;
                place = ValueIn(place);
                break;
            case '>':
                if (previous == '?') {
                    // "?>" ends the tag and leaves the content as it was.
                    place = IsEndTag(place) ? Place::AfterEndTag : Place::Content;
                } else if (previous == '/') {
                    if (IsEndTag(place))
                        return false;
                    // "<name />": the element is stored at once with an empty value and the
                    // reader goes on as after "<name></name>", so the path stays as it was.
                    m_sContent.clear();
                    place = Place::Content;
                    if (!m_sPending.empty()) {
                        StorePending();
                        place = Place::AfterEndTag;
                    }
                } else if (IsEndTag(place)) {
                    place = Place::AfterEndTag;
                } else {
                    // A start tag ends: its content begins.
                    m_sContent.clear();
                    place = Place::Content;
                }
                break;
            default:
                if (IsNameOpen(place))
                    m_sPending += c;
                break;
            }
            break;

        case Place::Content:
        case Place::AfterEndTag:
            if (c == '<') {
                // A tag begins. The pending element is stored now and the path goes down into
                // it; after an end tag its name is only forgotten.
                if (place == Place::AfterEndTag) {
                    m_sPending.clear();
                } else if (!m_sPending.empty()) {
                    StorePending();
                    AppendToPath(m_sPending);
                    m_sPending.clear();
                }
                place = Place::StartTagName;
            } else if (IsWhiteSpace(c)) {
                if (!m_sPending.empty() && !m_sContent.empty() && m_sContent.back() != ' ')
                    m_sContent += ' ';
            } else {
                // Text needs an element to belong to.
                if (m_sPending.empty())
                    return false;
                m_sContent += c;
            }
            break;
        }
        previous = c;
    }
    return true;
}

// Stores the pending element under the current path: a top element becomes the target
// itself; any other is added as Add of the path below the top element joined with the name
// would add it.
void XmlReader::StorePending()
{
    const std::string value(TrimSpaces(UnescapeXml(m_sContent)));
    if (m_Path.empty()) {
        m_Target.m_sKey = m_sPending;
        m_Target.m_sValue = value;
        return;
    }
    CTreeNode* parent = PathNode();
    std::string_view name = m_sPending;
    // A name holding backslashes reaches further down, as a path does.
    for (size_t cut = name.find(kPathSeparator); cut != std::string_view::npos; cut = name.find(kPathSeparator)) {
        parent = FindChild(parent, name.substr(0, cut));
        if (!parent)
            RaiseMissingParent();
        name.remove_prefix(cut + 1);
    }
    const std::shared_ptr<CTreeNode> child = parent->AddChild(name, value);
    m_FirstChild.try_emplace(ChildKey{parent, std::string(name)}, child.get());
}

void XmlReader::AppendToPath(std::string_view Name)
{
    ForEachKey(Name, [this](std::string_view key) {
        m_Path.emplace_back(key);
        return true;
    });
}

// The path becomes the text before its last backslash, or empty when it has none.
void XmlReader::DropLastKey()
{
    if (m_Path.size() <= 1) {
        m_Path.clear();
    } else {
        m_Path.pop_back();
        if (m_Path.size() == 1 && m_Path.front().empty())
            m_Path.clear();
    }
    if (m_PathNodes.size() > m_Path.size())
        m_PathNodes.resize(m_Path.size());
}

CTreeNode* XmlReader::PathNode()
{
    if (m_PathNodes.empty())
        m_PathNodes.push_back(&m_Target);
    while (m_PathNodes.size() < m_Path.size()) {
        CTreeNode* node = FindChild(m_PathNodes.back(), m_Path[m_PathNodes.size()]);
        if (!node)
            RaiseMissingParent();
        m_PathNodes.push_back(node);
    }
    return m_PathNodes.back();
}

CTreeNode* XmlReader::FindChild(CTreeNode* Parent, std::string_view Key)
{
    const auto found = m_FirstChild.find(ChildKey{Parent, std::string(Key)});
    return found == m_FirstChild.end() ? nullptr : found->second;
}

}  // namespace scrivory::detail
