// A small program on the entry point whose module does what its first argument asks, so that the
// tests can watch arguments, exit codes, failure reports, paths and documentation from outside.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/YException.h"
#include "io/YBuiltinResources.h"
#include "io/YEntryPoint.h"
#include "io/YMessageService.h"
#include "io/YModule.h"

namespace {

// Carries out one command named by the first argument and makes its outcome visible to a parent
// process, as console lines of the form "label=value", as the value Run returns, or as an
// exception leaving Run. main decides from the environment whether built-in resources are
// registered, then hands YEntryPoint the factory that installs this module or one that installs
// nothing. A first argument that is no known command, or none at all, makes the module echo its
// arguments.
class ProbeModule : public YModule
{
public:
    int32_t Run() override
    {
        // Missing arguments become empty strings, so the commands below can use both words without
        // checking the count again.
        const YString word = arguments.GetCount() > 0 ? arguments[0] : YString();
        const YString operand = arguments.GetCount() > 1 ? arguments[1] : YString();
        if (word == "exit")
            return static_cast<int32_t>(operand.ToInt64());
        if (word == "throw")
            throw YException("ProbeModule::Run", operand, 7);
        if (word == "fatal")
            throw std::runtime_error("not a framework failure");
        if (word == "paths") {
            Print("path", path);
            Print("name", name);
            Print("own", GetOwnDataPath());
            Print("global", GetGlobalDataPath());
            const YXmlItem& root = resources.GetIndexRoot();
            Print("root", root.GetName());
            // "none" is printed when the index root carries no origin attribute.
            Print("origin", root.GetAttribute("origin", "none"));
            Print("borrowed", resources.IsDataBorrowed() ? "1" : "0");
            return 0;
        }
        if (word == "ask") {
            // Just the exact operand "yes" passes YAnswerYes; a missing or different operand
            // passes YAnswerNo.
            const int answer = YMessageService::ShowMessage(YMessageKind::Question, YString(), "Proceed?",
                                                            operand == "yes" ? YAnswerYes : YAnswerNo);
            Print("answer", YString::FromInt(answer));
            return 0;
        }
        if (word == "prompt") {
            // The operand is the text the prompt starts with, and the variable is printed as the
            // call leaves it.
            YString text = operand;
            YMessageService::PromptText("Name", "Enter a name", text);
            Print("text", text);
            return 0;
        }
        if (word == "doc") {
            console.WriteText(LoadDocumentation(operand));
            return 0;
        }
        // The command word counts too: the arguments "a b" print count=2, arg=a and arg=b.
        Print("count", YString::FromInt(arguments.GetCount()));
        for (int32_t i = 0; i < arguments.GetCount(); ++i)
            Print("arg", arguments[i]);
        return 0;
    }

private:
    void Print(const char* label, const YString& value)
    {
        console.WriteLine(YString::Concat(YString::ConcatLiteral(label, "="), value));
    }
};

void CreateProbeModule()
{
    YSetModuleInstance(new ProbeModule);
}

void CreateNoModule() {}

} // namespace

int main(int argc, char** argv)
{
    // The tests choose a program without built-in resources, or one whose factory makes nothing.
    if (std::getenv("YPROBE_NO_BUILTIN") == nullptr)
        YRegisterBuiltinResources();
    // The mere presence of the variable counts, so setting it to "0" also leaves the program
    // without a module.
    const bool noModule = std::getenv("YPROBE_NO_MODULE") != nullptr;
    return YEntryPoint(argc, argv, noModule ? CreateNoModule : CreateProbeModule);
}
