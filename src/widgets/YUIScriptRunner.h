// Runs a walk script inside a program on the offscreen display: each step is handed to the step
// engine on the thread that owns its window and runs when that thread's queue is idle (inside modal
// loops too); `answer` steps answer the message service's forms through a responder of their own,
// except the forms that a responder installed before the walk shows as windows: those go to it.
// Every step goes to the transcript as it runs; a failed step, or a program left idle after the
// last step, ends the program with the walk's exit code.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "io/YMessageService.h"
#include "widgets/YUIScript.h"
#include "windowing/YMessage.h"
#include "windowing/YStepEngine.h"

class YControl;
class YOffscreenDisplay;

class YUIScriptRunner : private YMessageResponder
{
public:
    struct Options
    {
        // Where screenshots are written below (relative paths).
        std::string folder;
        // Virtual milliseconds the program may stay idle after the last step.
        uint32_t idleLimit = YUIScript::IdleLimit;
        // Real time a step waits at least while the program's clock cannot move (work under way).
        std::chrono::milliseconds realLimit = YStepEngine::DefaultRealLimit;
        std::FILE* transcript = stderr;
        // Ends the walk with a code; by default the process ends at once with it.
        std::function<void(int code)> end;
    };

    // What YUI_SCRIPT asks of this run.
    enum class Request
    {
        None,   // not set: nothing of the walk runs
        Ready,  // the steps are read and the folder set
        Refused // the reason is written to standard error; nothing may run
    };
    // Reads the script that YUI_SCRIPT names, under its caps; run as root, only from a file no
    // other user may change.
    static Request ReadFromEnvironment(std::vector<YUIScript::Step>& steps, Options& options);

    // The display and the windows on it must outlive the runner.
    YUIScriptRunner(std::vector<YUIScript::Step> steps, YOffscreenDisplay& display, Options options);
    ~YUIScriptRunner() override;
    YUIScriptRunner(const YUIScriptRunner&) = delete;
    YUIScriptRunner& operator=(const YUIScriptRunner&) = delete;

    // Installs the idle hook and the responder, and hands out the first step; the calling thread
    // runs the steps that name no window.
    void Start();
    // The program's own result, or the step-failed code (with the reason written) when steps
    // were left when it ended. Uninstalls the hook and the responder.
    int Finish(int result);

    // The forms as the service asked them, with their answers.
    std::vector<YMessageRequest> GetRequests() const;

private:
    // Hands the step at the cursor to the engine; after the last one, the idle watch.
    void HandOut();
    // After an input step's action on the thread: the step is done once that thread has handled
    // the input, or once the window it went to is gone.
    void HandOutSettling(size_t index, std::thread::id thread, YWindowHandle window, uint64_t idles);
    void Completed(size_t index);
    void Write(const std::string& line);
    void End(int code);
    void RunAction(const YUIScript::Step& step);
    // When the next step is an answer of this sort, queues it for the form about to be asked.
    void TakeAnswer(bool progress);
    void WriteForm();

    int ShowMessage(YMessageKind kind, const YString& caption, const YString& text,
                    int defaultAnswer) override;
    bool PromptText(const YString& caption, const YString& prompt, YString& text) override;
    bool ChooseFolder(const YString& caption, YString& folder, const YString& identifier) override;
    int ChooseMenuItem(const std::vector<YMessageMenuRow>& rows, int columns) override;
    bool ChooseFile(YFileChoiceMode mode, const YString& identifier, const YString& caption,
                    const YFileFilterList& filters, YString& path) override;
    void BeginProgress(const YString& caption, int levels) override;
    bool ReportProgress(int level, double position, double range, const YString& text) override;
    void EndProgress() override;

    const std::vector<YUIScript::Step> m_steps;
    YOffscreenDisplay& m_display;
    Options m_options;
    std::thread::id m_home;
    std::unique_ptr<YStepEngine> m_engine;

    std::mutex m_mutex;
    size_t m_cursor = 0;
    std::vector<bool> m_answered; // per step
    std::vector<bool> m_given;    // per input step: its input was given, maybe not yet handled
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_ended{false};
    YMessageResponder* m_previousResponder = nullptr;

    // Forms one at a time: the answer queued and the form recorded together.
    std::recursive_mutex m_formMutex;
    YScriptedResponder m_forms;
};
