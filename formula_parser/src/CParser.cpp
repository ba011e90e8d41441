#include "calcwright/CParser.h"

#include <string_view>

#include "FormItem.h"
#include "Program.h"
#include "Tokenizer.h"

namespace calcwright {

using detail::FormItem;
using detail::FormItems;
using detail::PrepareInfix;
using detail::PreparePostfix;

CParser::CParser() : m_Variables(std::make_shared<CVariables>()) {}

CParser::~CParser() = default;

ParseErrors CParser::ParseInfix(const std::string& Formula)
{
    m_LastError = PE_NoError;
    ForgetQuickRun();
    // The same text makes the same program: parsing a formula again to clear a failed
    // evaluation, once per failed point of a plot, costs a comparison of the texts.
    if (m_Program && m_Program->IsParseOf(Formula, false, {}))
        return m_LastError;
    m_Program.reset();
    const std::string text = PrepareInfix(Formula);  // the tokens' text
    FormItems tokens;
    detail::NoReader reader;
    if (!detail::TokenizeInfix(text, tokens, reader)) {
        // The tokens before the fault would make a program, but a parser in this state
        // never evaluates it: only a new parse or Reset clears the error.
        m_LastError = PE_InvalidTerm;
        return m_LastError;
    }
    tokens.emplace_back();  // the blank item that ends the list
    m_Program = std::make_unique<detail::Program>(tokens, detail::InfixToPostfix(tokens, reader));
    m_Program->SetParseOf(Formula, false, {});
    return m_LastError;
}

ParseErrors CParser::ParsePostfix(const std::string& Formula, const std::string& Delimiter)
{
    m_LastError = PE_NoError;
    ForgetQuickRun();
    if (m_Program && m_Program->IsParseOf(Formula, true, Delimiter))
        return m_LastError;
    m_Program.reset();
    const std::string text = PreparePostfix(Formula, Delimiter);  // the items' text
    FormItems program;
    if (!detail::TokenizePostfix(text, Delimiter, program, [](std::string_view, int) {})) {
        m_LastError = PE_InvalidTerm;
        return m_LastError;
    }
    m_Program = std::make_unique<detail::Program>(program);
    m_Program->SetParseOf(Formula, true, Delimiter);
    return m_LastError;
}

void CParser::Reset()
{
    m_Program.reset();
    ForgetQuickRun();
    m_LastError = PE_NoError;
}

}  // namespace calcwright
