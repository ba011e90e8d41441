// quorvane-render: formula in, wireframe picture out, without a window.

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "render/RenderBatch.h"
#include "render/RenderOptions.h"
#include "render/RenderPlot.h"
#include "shell/modCodePage.h"
#include "shell/modPlatform.h"

namespace {

int Run(int argc, char** argv)
{
    using namespace quorvane::render;
    const ParseOutcome outcome = ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    switch (outcome.status) {
    case ParseOutcome::PO_Help:
        std::cout << UsageText();
        return ES_Written;
    case ParseOutcome::PO_Version:
        std::cout << "quorvane-render " << QUORVANE_VERSION << "\n";
        return ES_Written;
    case ParseOutcome::PO_Error:
        std::cerr << quorvane::PrintableText("quorvane-render: " + outcome.reason + " (try --help)") << "\n";
        return ES_BadRequest;
    case ParseOutcome::PO_Batch:
        return RenderBatch(outcome.options, std::cin, std::cout, std::cerr);
    case ParseOutcome::PO_Run:
        break;
    }
    return RenderRequest(outcome.options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv)
{
    quorvane::TreatFileSizeLimitAsWriteFailure();
    quorvane::render::RetainFreedMemory();
    // Whatever the layers below cannot handle (memory for a huge picture, say) still ends in
    // one line and the status for a request that could not be carried out.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "quorvane-render: not enough memory\n";
    } catch (const std::exception& e) {
        std::cerr << quorvane::PrintableText(std::string("quorvane-render: ") + e.what()) << "\n";
    } catch (...) {
        std::cerr << "quorvane-render: unexpected failure\n";
    }
    return quorvane::render::ES_BadRequest;
}
