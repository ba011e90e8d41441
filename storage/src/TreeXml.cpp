#include "TreeXml.h"

#include <vector>

#include "TreeErrors.h"
#include "XmlReader.h"
#include "scrivory/CFile.h"
#include "scrivory/CTreeNode.h"

namespace scrivory {

namespace detail {

std::string EscapeXml(std::string_view Text)
{
    std::string escaped;
    escaped.reserve(Text.size());
    for (const char c : Text) {
        const auto code = static_cast<unsigned char>(c);
        if (code > 128 || c == '<' || c == '>') {
            escaped += "&#";
            escaped += std::to_string(code);
            escaped += ';';
        } else if (c == '&') {
            escaped += "&amp;";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string UnescapeXml(std::string_view Text)
{
    constexpr std::string_view kAmpersand = "&amp;";
    // "&#" + at most three characters + ";": the ";" lies within five characters of the "&".
    constexpr size_t kReferenceReach = 5;
    std::string plain;
    plain.reserve(Text.size());
    size_t i = 0;
    while (i < Text.size()) {
        const char c = Text[i];
        if (c == '&') {
            if (Text.substr(i, kAmpersand.size()) == kAmpersand) {
                plain += '&';
                i += kAmpersand.size();
                continue;
            }
            if (i + 1 < Text.size() && Text[i + 1] == '#') {
                const size_t semicolon = Text.substr(i + 2, kReferenceReach - 1).find(';');
                if (semicolon != std::string_view::npos) {
                    const std::string_view digits = Text.substr(i + 2, semicolon);
                    if (digits.empty())
                        RaiseBadReference();
                    int code = 0;
                    for (const char digit : digits) {
                        if (digit < '0' || digit > '9')
                            RaiseBadReference();
                        code = code * 10 + (digit - '0');
                    }
                    if (code > 255)
                        RaiseBadReference();
                    plain += static_cast<char>(code);
                    i += 2 + semicolon + 1;
                    continue;
                }
            }
        }
        plain += c;
        ++i;
    }
    return plain;
}

}  // namespace detail

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" ?>";
constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kIndentStep = 4;

void AppendTag(std::string& Text, std::string_view Key, bool Closing)
{
    Text += Closing ? "</" : "<";
    Text += Key;
    Text += '>';
}

}  // namespace

bool CTreeNode::ExportXML(const std::string& Path, const std::string& Key)
{
    if (!Key.empty()) {
        const std::shared_ptr<CTreeNode> node = Item(Key);
        if (!node)
            detail::RaiseMissingKey();
        return node->ExportXML(Path, "");
    }

    CFile file;
    if (file.OpenFile(Path, OF_CREATENEW) == 0)
        return false;
    const std::shared_ptr<CWriteStream> output = file.OutputStream();
    // The text goes to the file in pieces: a deep tree's indentation grows with the square of
    // its depth, and the whole of it need never be in memory at once.
    constexpr size_t kPieceSize = size_t{1} << 20;
    std::string text;
    const auto writePiece = [&](size_t atLeast) {
        if (text.size() < atLeast)
            return;
        output->WriteString(text, OM_OVERRIDE);
        text.clear();
    };
    text += kDeclaration;
    text += kLineEnd;
    text += kLineEnd;

    // Depth-first without recursion: `open` holds the nodes whose end tag is still due, and
    // m_lExportDepth the depth of the element being written.
    struct DepthReset {
        int32_t& Depth;
        ~DepthReset() { Depth = 0; }
    } reset{m_lExportDepth};
    m_lExportDepth = 0;
    std::vector<const CTreeNode*> open;
    const CTreeNode* node = this;
    for (;;) {
        writePiece(kPieceSize);
        const size_t indent = kIndentStep * static_cast<size_t>(m_lExportDepth);
        text.append(indent, ' ');
        if (node->m_lCount > 0) {
            AppendTag(text, node->m_sKey, false);
            text += kLineEnd;
            if (!node->m_sValue.empty()) {
                text.append(indent + kIndentStep, ' ');
                text += detail::EscapeXml(node->m_sValue);
                text += kLineEnd;
            }
            open.push_back(node);
            ++m_lExportDepth;
            node = node->m_ChildList->m_First.get();
            continue;
        }
        AppendTag(text, node->m_sKey, false);
        text += detail::EscapeXml(node->m_sValue);
        AppendTag(text, node->m_sKey, true);
        text += kLineEnd;

        // Next: the following sibling, or close parents until one has a following sibling.
        // Only descendants are looked at, so siblings of this node stay out of the file.
        for (;;) {
            if (open.empty())
                break;
            if (node->m_Next) {
                node = node->m_Next.get();
                break;
            }
            writePiece(kPieceSize);
            node = open.back();
            open.pop_back();
            --m_lExportDepth;
            text.append(kIndentStep * static_cast<size_t>(m_lExportDepth), ' ');
            AppendTag(text, node->m_sKey, true);
            text += kLineEnd;
        }
        if (open.empty())
            break;
    }

    writePiece(1);
    file.CloseFile();
    return true;
}

bool CTreeNode::ImportXML(const std::string& Path)
{
    CFile file;
    if (file.OpenFile(Path, OF_OPENEXISTING) == 0)
        return false;
    // Read before emptying the tree, so that a file that opens but cannot be read leaves the
    // tree as it was.
    const std::string text = file.InputStream()->ReadFile();
    Clear();
    const bool complete = detail::XmlReader(*this).Read(text);
    file.CloseFile();
    return complete;
}

}  // namespace scrivory
