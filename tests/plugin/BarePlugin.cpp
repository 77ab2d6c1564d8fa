// A library without the framework's initialisation: it loads, but offers no module.
extern "C" __attribute__((visibility("default"))) int YTestBareAnswer()
{
    return 42;
}
