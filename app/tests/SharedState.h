#pragma once
// KeepSharedState: the program-wide values a test changes — the settings of modGlobals, the
// command line and the shell's shared objects — put back as the test found them when the object
// goes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <scrivory/CTree.h>

#include "collections/CCollectionDoc.h"
#include "shell/modGlobals.h"
#include "shell/modSettings.h"
#include "shell/modStartUp.h"

namespace quorvane {

class KeepSharedState {
public:
    KeepSharedState() = default;
    ~KeepSharedState()
    {
        LineColour = m_Line;
        BackColour = m_Back;
        Notation = m_Notation;
        View = m_View;
        LastOpen = m_LastOpen;
        SetCommandLineText(m_CommandLine);
        SettingsTree = m_Tree;
        CollectionDocument = m_Document;
    }
    KeepSharedState(const KeepSharedState&) = delete;
    KeepSharedState& operator=(const KeepSharedState&) = delete;

private:
    uint32_t m_Line = LineColour;
    uint32_t m_Back = BackColour;
    NotationType m_Notation = Notation;
    ViewOptions m_View = View;
    std::string m_LastOpen = LastOpen;
    std::string m_CommandLine = CommandLineText();
    std::shared_ptr<scrivory::CTree> m_Tree = SettingsTree;
    std::shared_ptr<CCollectionDoc> m_Document = CollectionDocument;
};

}  // namespace quorvane
