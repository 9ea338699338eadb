// The resource library's own translation unit; the resources themselves are generated.
namespace ps {
int resourceLibraryAnchor = 0;
}
