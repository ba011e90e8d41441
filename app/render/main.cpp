// quorvane-render: formula in, wireframe picture out, without a window.

#include <iostream>
#include <string>
#include <vector>

#include "render/RenderOptions.h"
#include "render/RenderPlot.h"

int main(int argc, char** argv)
{
    using namespace quorvane::render;
    const ParseOutcome outcome = ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    switch (outcome.status) {
    case ParseOutcome::PO_Help:
        std::cout << UsageText();
        return ES_Written;
    case ParseOutcome::PO_Error:
        std::cerr << "quorvane-render: " << outcome.reason << "\n" << UsageText();
        return ES_BadRequest;
    case ParseOutcome::PO_Run:
        break;
    }
    return RenderPlot(outcome.options, std::cerr);
}
