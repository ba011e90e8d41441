// The call recorder: the substitute for a drawing context that records the
// calls it receives.
#include "gdi_internal.h"

#include <utility>

namespace vellumkit::gdi {
namespace {

struct Log {
    bool on = false;
    std::vector<RecordedCall> calls;
};

// Once per thread, as the handle table: a thread records its own calls.
Log& TheLog()
{
    thread_local Log log;
    return log;
}

}  // namespace

namespace detail {

bool Recording() { return TheLog().on; }

void Record(RecordedCall call) { TheLog().calls.push_back(std::move(call)); }

}  // namespace detail

std::string RecordedCall::ToString() const
{
    std::string out = Name + "(";
    bool first = true;
    auto separate = [&] {
        if (!first)
            out += ", ";
        first = false;
    };
    for (size_t i = 0; i < Args.size(); ++i) {
        // Point lists sit after the context, as in the call.
        if (i == 1 && !Points.empty()) {
            separate();
            out += "[";
            for (size_t p = 0; p < Points.size(); ++p) {
                if (p)
                    out += ",";
                out += "(" + std::to_string(Points[p].x) + "," + std::to_string(Points[p].y) + ")";
            }
            out += "]";
        }
        separate();
        out += std::to_string(Args[i]);
    }
    if (!Text.empty()) {
        separate();
        out += "\"" + Text + "\"";
    }
    out += ") = " + std::to_string(Result);
    return out;
}

void StartRecording()
{
    TheLog().calls.clear();
    TheLog().on = true;
}

std::vector<RecordedCall> StopRecording()
{
    TheLog().on = false;
    return std::exchange(TheLog().calls, {});
}

bool IsRecording() { return TheLog().on; }

const std::vector<RecordedCall>& RecordedCalls() { return TheLog().calls; }

std::vector<RecordedCall> ScopedRecorder::Calls(const std::string& name) const
{
    std::vector<RecordedCall> out;
    for (const auto& call : RecordedCalls())
        if (call.Name == name)
            out.push_back(call);
    return out;
}

}  // namespace vellumkit::gdi
