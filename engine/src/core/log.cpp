// The formatted log and its sinks.
#include "easel/log.h"

#include <algorithm>
#include <cstdio>

namespace easel {

namespace {

std::string vformat(const char* fmt, va_list args) {
    if (!fmt) return {};
    // The measuring pass uses up the copy, leaving args fresh for the pass that writes.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // A formatting error (negative) and empty output (0) both end as an empty string.
    if (needed <= 0) return {};
    // One extra byte for the terminator, cut off again below: "n=%d" with 12 needs 4, so the
    // buffer is 5 long and the result 4.
    std::string out(size_t(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(size_t(needed));
    return out;
}

}  // namespace

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

// --- Log

void Log::addSink(std::shared_ptr<LogSink> sink) {
    if (!sink) return;
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void Log::removeSink(const LogSink* sink) {
    std::lock_guard lock(mutex_);
    // A sink added twice is removed from both places.
    std::erase_if(sinks_, [sink](const auto& s) { return s.get() == sink; });
}

void Log::clearSinks() {
    std::lock_guard lock(mutex_);
    sinks_.clear();
}

void Log::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(format, args);
    va_end(args);
}

void Log::vprint(const char* format, va_list args) {
    line(vformat(format, args));
}

void Log::line(const std::string& text) {
    // One line per event: a trailing newline from a printf habit is not a second line.
    std::string oneLine = text;
    while (!oneLine.empty() && (oneLine.back() == '\n' || oneLine.back() == '\r'))
        oneLine.pop_back();
    std::lock_guard lock(mutex_);
    // Written under the lock, so lines from several threads do not mix; a sink's write must not
    // add or remove sinks here, as the loop is walking that list.
    for (const auto& sink : sinks_) sink->write(oneLine);
}

// --- sinks

void StderrLogSink::write(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {
    // A failed open is reported once and leaves file_ null; write then drops its lines.
    if (!file_) std::fprintf(stderr, "log: cannot open %s for appending\n", path.c_str());
}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::write(const std::string& line) {
    if (!file_) return;
    std::fprintf(file_, "%s\n", line.c_str());
    // Flushed per line, so a logged line has left the process's buffer if the program dies soon
    // after.
    std::fflush(file_);
}

void CaptureLogSink::write(const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<std::string> CaptureLogSink::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool CaptureLogSink::contains(const std::string& text) const {
    return count(text) > 0;
}

int CaptureLogSink::count(const std::string& text) const {
    std::lock_guard lock(mutex_);
    // Counts matching lines, not matches: a line holding the text twice counts once.
    return int(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

void CaptureLogSink::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace easel
