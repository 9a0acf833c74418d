/*
 * Prints a save's progress by looking each reported step up in a table of rows, so wording, theme
 * and shown value are data and not branches. The whole table is scanned for every step, and rows
 * that match the same step print in table order: EntryStaged in theme 1 gives the savePic() line
 * and then the takeScreenShot() line, in theme 0 only the second.
 */
#include "colouring/SaveLog.h"

#include "easel/log.h"

namespace dabble {
namespace {

constexpr int kEitherTheme = -1;

// One line of a step: its text with the value it shows, printed only in its theme when it has one.
struct SaveLine {
    SaveStep step;
    int theme;
    const char* text;
    // When set, text must hold exactly one %d for this int; when null, text is printed as it
    // stands.
    int SaveProgress::*value;
};

constexpr SaveLine kSaveLines[] = {
    {SaveStep::NumberChosen, kEitherTheme, "takeScreenShot1() [num] : %d",
     &SaveProgress::galleryNumber},
    {SaveStep::ImagesWritten, kEitherTheme, "SaveACC!~~~~~", nullptr},
    {SaveStep::DecorationCounterStaged, 0, "num :%d", &SaveProgress::galleryNumber},
    {SaveStep::PictureNumberStaged, kEitherTheme, "save g_selectedPicNum  :  %d",
     &SaveProgress::pictureNumber},
    {SaveStep::AccessoriesStaged, kEitherTheme, "saveBubble() [num] : %d",
     &SaveProgress::galleryNumber},
    {SaveStep::EntryStaged, 1, "savePic() [num] : %d", &SaveProgress::recordIndex},
    {SaveStep::EntryStaged, kEitherTheme, "takeScreenShot() [num] : %d",
     &SaveProgress::galleryNumber},
};

}  // namespace

void logSaveStep(easel::Log& log, SaveStep step, const SaveProgress& progress) {
    for (const SaveLine& line : kSaveLines) {
        if (line.step != step || (line.theme != kEitherTheme && line.theme != progress.theme))
            continue;
        if (line.value)
            log.print(line.text, progress.*line.value);
        else
            log.print("%s", line.text);
    }
}

// The listener holds the log by reference, so the log must outlive it.
SaveStepListener saveStepLogger(easel::Log& log) {
    return
        [&log](SaveStep step, const SaveProgress& progress) { logSaveStep(log, step, progress); };
}

}  // namespace dabble
