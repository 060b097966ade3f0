// Keeps the test support library non-empty while its helpers are added.
namespace sorvane::test {
int supportLibraryAnchor() { return 0; }
} // namespace sorvane::test
