/*
 * Drives the import of one index file: it looks for the header in the first lines, joins and
 * parses it, then passes each file line to the receiver. Everything moves through one current line
 * that read() replaces; the end of the file is a flag beside it, to be tested before the line is
 * used as a body line. The site is handed on before the directory, and both before any file. The
 * abort and editor flags are shared with the caller and looked at between lines.
 */
#include "core/import/ImportDriver.h"

#include "core/base/Basics.h"
#include "core/import/HeaderFields.h"
#include "core/import/ImportReceiver.h"
#include "core/import/ImportTexts.h"
#include "core/import/LineReader.h"
#include "core/import/TextDecoding.h"
#include "core/ports/ImportProgress.h"
#include "core/ports/Messages.h"

namespace foliot {
namespace {

constexpr std::string_view kArchiveLine = "Archive Last Updated:";
constexpr std::int64_t kLastHeaderLine = 4;

std::string lastHundredUploadsText() {
  std::string text = "I'm sorry, I don't know how to read this file.";
  text += texts::kLineBreak;
  text += "It is probably a Last 100 Uploads file.";
  text += texts::kLineBreak;
  text += "I'm going to launch your text editor";
  return text;
}

// Holds the state of a single run. endOfFile_ is never set back, so each import needs an object of
// its own.
class IndexImport {
 public:
  IndexImport(ImportReceiver& receiver, ImportProgress& progress, Messages& messages, ImportFlags& flags)
      : receiver_(receiver), progress_(progress), messages_(messages), flags_(flags) {}

  ImportResult run(const std::string& path) {
    if (!reader_.open(path)) return {ImportOutcome::CannotOpen, reader_.error()};
    if (!read()) return notText();
    // An empty file ends here as Completed, before the header search could call it no index.
    if (endOfFile_) return {};

    while (!headerFound_) {
      if (line_.starts_with(kArchiveLine)) {
        status(texts::kGotArchive);
        if (!read()) return notText();
      }
      if (reader_.lineCount() > kLastHeaderLine || endOfFile_ || flags_.editorLaunch) return notAnIndex();
      if (line_.starts_with("**")) {
        headerFound_ = true;
        status(texts::kReadingHeader);
        if (!readHeader()) return notText();
        // readHeader() returns true for a refused header too; the editor flag tells the two cases
        // apart.
        if (flags_.editorLaunch) return notAnIndex();
        status(texts::kGotHeaderInfo);
        progress_.showWindow();
      }
      if (flags_.abort) {
        status(texts::kAborting);
        return {ImportOutcome::Aborted, {}};
      }
      // After a header this steps past the line that closed it, which is already part of the
      // header text.
      if (!read()) return notText();
    }

    while (!endOfFile_) {
      if (!bodyLine()) return {ImportOutcome::Aborted, {}};
      if (!read()) return notText();
    }
    return {};
  }

 private:
  // false when the file is no text; at the end of the file the line is empty.
  bool read() {
    switch (reader_.next(line_)) {
      case LineReader::Result::Line: toUtf8InPlace(line_); break;
      case LineReader::Result::EndOfFile: endOfFile_ = true; break;
      case LineReader::Result::NotText: return false;
    }
    progress_.yieldToWindowSystem();
    return true;
  }

  void status(std::string_view text) { progress_.setStatus(std::string(text)); }

  ImportResult notText() { return {ImportOutcome::NotText, reader_.error()}; }

  ImportResult notAnIndex() {
    flags_.editorLaunch = 1;
    flags_.abort = 1;
    return {ImportOutcome::NotAnIndex, {}};
  }

  void refuseHeader() {
    headerFound_ = false;
    flags_.editorLaunch = 1;
  }

  // Collects the header block into one text and, when it is an index header, hands its fields
  // on. false only when the file proves not to be text.
  bool readHeader() {
    std::string text = headerTextFromFirstLine(line_);
    int headerLines = 0;
    for (;;) {
      ++headerLines;
      if (!read()) return false;
      if (line_.find("README") != std::string::npos) {
        refuseHeader();
        return true;
      }
      // At the end of the file the line is empty and holds no "**", so the loop ends there as
      // well.
      const bool lastLine = line_.find("**") == std::string::npos;
      if (line_.starts_with("**")) progress_.showWindow();
      text += ' ';
      text += headerContinuation(line_);
      if (lastLine) break;
    }
    // One pass means that the line right after the first header line held no "**".
    if (headerLines == 1) {
      messages_.show({lastHundredUploadsText(), {}, MessageStyle::Ok});
      refuseHeader();
      return true;
    }
    const auto fields = parseHeaderFields(text);
    if (!fields) {
      refuseHeader();
      return true;
    }
    receiver_.addSite(fields->hostName, fields->address);
    // headerFound_ stays true on a refusal; run() sees the abort flag and returns before any file
    // line is read.
    if (!receiver_.addDirectoryPath(fields->path, fields->title, fields->lastUpdated)) {
      flags_.abort = 1;
      status(texts::kAborting);
    }
    return true;
  }

  // false when the import must stop at this line.
  bool bodyLine() {
    auto file = parseFileLine(line_);
    // Lines that are no file lines are skipped before the abort flag is looked at.
    if (!file) return true;
    if (flags_.abort) return false;
    progress_.setStatus(std::string(texts::kFile) + file->name);
    receiver_.addFile(*file);
    return true;
  }

  ImportReceiver& receiver_;
  ImportProgress& progress_;
  Messages& messages_;
  ImportFlags& flags_;
  LineReader reader_;
  std::string line_;
  bool endOfFile_ = false;
  bool headerFound_ = false;
};

}  // namespace

ImportResult importIndexFile(const std::string& path, ImportReceiver& receiver, ImportProgress& progress,
                             Messages& messages, ImportFlags& flags) {
  flags.editorLaunch = 0;
  return IndexImport(receiver, progress, messages, flags).run(path);
}

}  // namespace foliot
