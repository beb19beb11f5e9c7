/*
 * Implements the program's single message routine and its error convention. ShowMessage turns a
 * kind 0..4 into a style value and hands it to the installed box, or answers with the default
 * button when no box is installed. Errors become records (ErrorOf, ErrorNumber), go to the
 * installed log, then appear as a kind 1 message of lead text plus number. Box and log live in
 * function-local statics that SetMessageBox and SetErrorLog replace, so tests can script both.
 */
#include "Messages.h"

#include "ModDefinition.h"
#include "StringTable.h"
#include "automation_error.h"

#include <new>
#include <stdexcept>

namespace corvane {

namespace {

// A function-local static, so the slot exists before any caller installs a box, whatever the order
// of static initialisation.
MessageBoxFn& box() {
    static MessageBoxFn b;
    return b;
}

ErrorLogFn& errorLog() {
    static ErrorLogFn log;
    return log;
}

// The source of the errors the program raises itself, and of those without a source.
const char* const kProgramSource = "Corvane";

std::string errorCodeText() { return MessageText(MessageTexts.MsgErrorCode, 907); }

// The message of the error convention, without the log.
void showError(const std::string& leadText, std::int32_t number) {
    ShowMessage(1, leadText + " " + std::to_string(number));
}

// Logs a raised error and shows it under the convention (leadText: text 907 when empty).
void report(const ErrorRecord& error, const std::string& leadText) {
    LogError(error);
    showError(leadText.empty() ? errorCodeText() : leadText, error.number);
}

}  // namespace

void SetMessageBox(MessageBoxFn b) { box() = std::move(b); }

std::int16_t ShowMessage(std::int32_t kind, const std::string& text, const std::string& title,
                         DefaultButton defaultButton) {
    static const std::int32_t styles[5] = {styleOkCancelExclamation, styleOkExclamation, styleYesNoExclamation,
                                           styleOkInformation, styleYesNoCancelInformation};
    // The unsigned cast turns a negative kind into a huge value, so one comparison rejects both
    // ends: kind -1 becomes 4294967295.
    if (static_cast<std::uint32_t>(kind) > 4) return msgNone;
    // Example: kind 2 with defaultSecond gives 52 + 256 = 308.
    const std::int32_t style = styles[kind] + defaultButton;
    if (!box()) {
        // A low nibble of 3 (67) or 4 (52) marks the boxes that have a Yes button; 48, 49 and 64
        // give 0 or 1.
        const bool yes = (style & 0x0F) == 3 || (style & 0x0F) == 4;
        if (defaultButton == defaultSecond) return yes ? msgNo : msgCancel;
        return yes ? msgYes : msgOK;
    }
    return static_cast<std::int16_t>(box()(style, text, title));
}

std::int16_t ShowMessage(std::int32_t kind, const std::string& text, DefaultButton defaultButton) {
    return ShowMessage(kind, text, MessageText(MessageTexts.MsgTitle, 990), defaultButton);
}

std::string MessageText(const std::string& loaded, std::int32_t id) {
    if (!loaded.empty()) return loaded;
    // English is used while LanguageOffset is no valid offset, such as before a language is
    // chosen.
    const std::int32_t entry = id + (IsLanguageOffset(LanguageOffset) ? LanguageOffset : kEnglish);
    return HasResString(entry) ? LoadResString(entry) : std::string();
}

std::int32_t ErrorNumber(const std::exception& e) {
    if (const auto* a = dynamic_cast<const automation::AutomationError*>(&e)) return a->number();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return automation::errOutOfMemory;
    if (dynamic_cast<const std::out_of_range*>(&e)) return automation::errSubscript;
    return 51;
}

ErrorRecord ErrorOf(const std::exception& e) {
    if (const auto* a = dynamic_cast<const automation::AutomationError*>(&e)) {
        return {a->number(), a->source(), a->description()};
    }
    return {ErrorNumber(e), kProgramSource, e.what()};
}

void SetErrorLog(ErrorLogFn log) { errorLog() = std::move(log); }

void LogError(const ErrorRecord& error) noexcept {
    try {
        // The catch below keeps a throwing log from breaking the noexcept promise, which would end
        // the program.
        if (errorLog()) errorLog()(error);
    } catch (...) {
        // A log that fails takes nothing from the report.
    }
}

void ReportError(const std::string& leadText, std::int32_t number) {
    // A bare number is logged with an empty source and description.
    LogError({number, {}, {}});
    showError(leadText, number);
}

void ReportError(std::int32_t number) { ReportError(errorCodeText(), number); }

void ReportError(const std::exception& e, const std::string& leadText) { report(ErrorOf(e), leadText); }

void ReportFailure(std::int32_t code, const std::string& source, const std::string& text) {
    LogError({code, source, text});
    ShowMessage(1, text);
}

bool Trap(const std::function<void()>& f, const std::string& leadText) {
    ErrorRecord error;
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        // The number is set first, so if copying the texts in ErrorOf throws, the number alone
        // still gets reported.
        error.number = ErrorNumber(e);
        try {
            error = ErrorOf(e);
        } catch (...) {
            // No room for the texts: the number alone is reported.
        }
    } catch (...) {
        // Exceptions not derived from std::exception get 51, the internal error.
        error.number = 51;
        try {
            error.source = kProgramSource;
            error.description = "an exception of no known type";
        } catch (...) {
        }
    }
    try {
        report(error, leadText);
    } catch (...) {
        // The report itself failed (no box can be drawn): the program still goes on.
    }
    return false;
}

}  // namespace corvane
