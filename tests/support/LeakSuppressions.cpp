// Leaks that the sanitizer build's leak checker reports from system
// libraries, not from the program: each line names a frame of the report.
extern "C" const char *__lsan_default_suppressions()
{
    // The speech-dispatcher client behind Qt's text-to-speech plugin keeps
    // strings it formatted at connection time; the plugin is unloaded before
    // the check, so its frames show no module and vasprintf is the last one
    // named. The program itself never calls vasprintf.
    return "leak:__vasprintf_internal\n";
}
