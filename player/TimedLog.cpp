// Writes the player's log lines with their virtual time.
#include "TimedLog.h"

namespace dabble::player {

TimedLogSink::TimedLogSink(const SessionTime& time, const std::string& path) : time_(time) {
    if (path.empty()) {
        out_ = stdout;
        return;
    }
    out_ = std::fopen(path.c_str(), "w");
    ownsFile_ = out_ != nullptr;
}

TimedLogSink::~TimedLogSink() {
    if (ownsFile_) std::fclose(out_);
}

void TimedLogSink::write(const std::string& line) {
    if (!out_) return;
    std::fprintf(out_, "[%.3f] %s\n", time_.seconds(), line.c_str());
    std::fflush(out_);
}

}  // namespace dabble::player
