/*
 * Creates the shared settings tree and collection document, loads the saved settings, then lets a
 * file named on the command line replace LastOpen.
 */
#include "shell/modStartUp.h"

#include <vector>

#include <scrivory/CTree.h>

#include "collections/CCollectionDoc.h"
#include "shell/modGlobals.h"
#include "shell/modSettings.h"

namespace quorvane {

std::shared_ptr<CCollectionDoc> CollectionDocument;

SettingsRepaint StartUp(const std::string& SettingsFolder)
{
    SettingsTree = std::make_shared<scrivory::CTree>();
    CollectionDocument = std::make_shared<CCollectionDoc>();
    const SettingsRepaint repaint = LoadSettings(SettingsFolder);

    const std::string& arguments = CommandLineText();
    if (arguments.empty())
        return repaint;
    const std::vector<std::string> elements = SplitCommandLine(arguments);
    // Runs after LoadSettings so the command line wins; elements[0] needs the empty check first.
    if (!elements.empty() && IsOrdinaryFile(elements[0]))
        LastOpen = elements[0];
    return repaint;
}

}  // namespace quorvane
