// Linked into every program of a build with ZW_COVERAGE. The program ends on
// a failure through std::_Exit, which skips the exit handlers, among them the
// one that writes the coverage counts; the link wraps _Exit with this, which
// writes them first.
extern "C" {
void __gcov_dump();                         // NOLINT(bugprone-reserved-identifier)
[[noreturn]] void __real__Exit(int status); // NOLINT(bugprone-reserved-identifier)

[[noreturn]] void __wrap__Exit(int status) // NOLINT(bugprone-reserved-identifier)
{
    __gcov_dump();
    __real__Exit(status);
}
}
