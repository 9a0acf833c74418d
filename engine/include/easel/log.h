// The formatted log: printf-style, one line per event, no levels.
//
// Lines go to every attached sink. The engine offers sinks for stderr, a file and test capture;
// the headless runner adds its own that prefixes the virtual time. Thread-safe: HTTP workers may
// log while the main thread does.
#pragma once

#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace easel {

class LogSink {
  public:
    virtual ~LogSink() = default;
    // One line without its trailing newline.
    virtual void write(const std::string& line) = 0;
};

class Log {
  public:
    void addSink(std::shared_ptr<LogSink> sink);
    void removeSink(const LogSink* sink);
    void clearSinks();

    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void vprint(const char* format, va_list args);
    void line(const std::string& text);

  private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

class StderrLogSink final : public LogSink {
  public:
    void write(const std::string& line) override;
};

// Appends to a file, flushing after every line so a crash loses nothing.
class FileLogSink final : public LogSink {
  public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }
    void write(const std::string& line) override;

  private:
    std::FILE* file_ = nullptr;
};

// Keeps every line for tests to inspect.
class CaptureLogSink final : public LogSink {
  public:
    void write(const std::string& line) override;
    [[nodiscard]] std::vector<std::string> lines() const;
    [[nodiscard]] bool contains(const std::string& text) const;  // some line contains text
    [[nodiscard]] int count(const std::string& text) const;      // lines that contain text
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// printf into a std::string; used for asset names and keys throughout.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace easel
