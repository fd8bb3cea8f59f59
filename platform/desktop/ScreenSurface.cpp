/*
 * Shows one screen's kept picture in an X window and sends the server only the pixels that
 * changed. Redraws and exposures both end up as rectangles in one pending list, clipped to the
 * window, and a later send copies them out of the picture and empties the list. The way out is
 * chosen once, at creation: a shared memory segment if the server accepts it, otherwise an XImage
 * that looks straight into the picture's own pixels. Teardown follows from that choice, since
 * neither kind of image owns the pixels it points to.
 */
#include "platform/desktop/ScreenSurface.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/layers/DamageTracker.h"

// Xlib last: its macros (None, Bool, Status ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace desktop {

namespace {

// X errors arrive through one process-wide handler; attaching shared memory swaps in this one
// for the moment of the attempt (a server on another machine refuses the segment).
bool gRefused = false;
// Xlib's default handler ends the process on an error, so a refused attach has to land here, where
// it only sets the flag.
int noteRefusal(Display*, XErrorEvent*) {
    gRefused = true;
    return 0;
}

}  // namespace

// XShmCreateImage keeps a pointer to `info` inside the image, and XShmPutImage reads it from
// there. The struct therefore lives on the heap, where handing over the unique_ptr does not change
// its address.
struct ScreenSurface::Shared {
    XShmSegmentInfo info{};
    XImage* image = nullptr;
};

// The picture comes first because the window takes its size from it. On a failed return the
// destructor cleans up whatever exists by then; a window id of 0 means there is no window to
// destroy yet.
std::unique_ptr<ScreenSurface> ScreenSurface::make(Display* display, const ScreenSpec& screen,
                                                   const Placement& placement) {
    std::unique_ptr<ScreenSurface> s(new ScreenSurface());
    s->display_ = display;
    s->picture_ = ScreenPicture::make(screen, placement.maxWidth);
    if (!s->picture_) return nullptr;
    int number = DefaultScreen(display);
    s->window_ =
        XCreateSimpleWindow(display, RootWindow(display, number), placement.x, 0,
                            static_cast<unsigned>(s->width()), static_cast<unsigned>(s->height()), 0,
                            BlackPixel(display, number), BlackPixel(display, number));
    // The screen's default GC is shared and belongs to Xlib, so the destructor leaves it alone.
    s->gc_ = DefaultGC(display, number);
    XStoreName(display, s->window_, ("Tessaline — " + screen.name).c_str());
    // Events are selected before the window is mapped, so the first exposure is not missed.
    XSelectInput(display, s->window_,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     KeyPressMask | StructureNotifyMask);
    // Xlib wants a pointer to an array of atoms, here an array of one. With the protocol set, the
    // window manager sends a message on close instead of cutting the connection.
    Atom deleteWindow = placement.deleteWindow;
    XSetWMProtocols(display, s->window_, &deleteWindow, 1);
    if (!placement.sharedMemory || !s->attachSharedMemory()) {
        // The picture's memory order (B, G, R, A words) is what a 24-bit TrueColor visual takes;
        // the image only borrows the picture's pixels.
        gfx::BitmapContext& pixels = s->picture_->context();
        s->image_ = XCreateImage(display, DefaultVisual(display, number), 24, ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.mutableData()),
                                 static_cast<unsigned>(pixels.pixelWidth()),
                                 static_cast<unsigned>(pixels.pixelHeight()), 32,
                                 pixels.bytesPerRow());
        if (!s->image_) return nullptr;
        // States the order in which the bytes lie in memory, so Xlib can swap them for a server
        // that uses the other order.
        s->image_->byte_order = LSBFirst;
    }
    XMapWindow(display, s->window_);
    return s;
}

// Returns true only with the segment attached on both sides and `shm_` set. Each failure gives
// back what was acquired up to that point and leaves `shm_` empty, which sends make() to the
// XPutImage path.
bool ScreenSurface::attachSharedMemory() {
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(display_, &major, &minor, &pixmaps)) return false;
    auto shared = std::make_unique<Shared>();
    int number = DefaultScreen(display_);
    XImage* image = XShmCreateImage(display_, DefaultVisual(display_, number), 24, ZPixmap, nullptr,
                                    &shared->info, static_cast<unsigned>(width()),
                                    static_cast<unsigned>(height()));
    if (!image) return false;
    // Sized by the image's own row length, which may include padding. Unpadded, 1280 × 800 pixels
    // take 5120 × 800 = 4,096,000 bytes.
    const auto bytes =
        static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height);
    shared->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shared->info.shmid < 0) {
        XFree(image);
        return false;
    }
    void* memory = shmat(shared->info.shmid, nullptr, 0);
    // shmat reports failure as -1, not as null. The segment must then be removed by hand, or it
    // would outlive the process.
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(shared->info.shmid, IPC_RMID, nullptr);
        XFree(image);
        return false;
    }
    shared->info.shmaddr = image->data = static_cast<char*>(memory);
    shared->info.readOnly = False;
    // X errors arrive late. This sync delivers those of earlier requests to the previous handler;
    // the one after the attach waits until the server has answered, while noteRefusal is still
    // installed.
    XSync(display_, False);
    gRefused = false;
    auto previous = XSetErrorHandler(noteRefusal);
    Status attached = XShmAttach(display_, &shared->info);
    XSync(display_, False);
    XSetErrorHandler(previous);
    // Marked for removal now: the segment goes once both sides have let go, even after a crash.
    shmctl(shared->info.shmid, IPC_RMID, nullptr);
    if (!attached || gRefused) {
        shmdt(memory);
        XFree(image);  // the structure only: its pixels were the segment
        return false;
    }
    shared->image = image;
    shm_ = std::move(shared);
    return true;
}

// The server lets go of the segment before this side unmaps it, and the sync makes sure the detach
// has been processed. The picture, a member, is destroyed only after this body, so its pixels
// outlive the image that borrows them.
ScreenSurface::~ScreenSurface() {
    if (shm_) {
        XShmDetach(display_, &shm_->info);
        XSync(display_, False);
        shmdt(shm_->info.shmaddr);
        XFree(shm_->image);
    }
    if (image_) {
        image_->data = nullptr;  // the picture's pixels: not the image's to free
        XDestroyImage(image_);
    }
    if (window_) XDestroyWindow(display_, window_);
}

std::uint64_t ScreenSurface::redraw(const Compositor& compositor, std::size_t index,
                                    double mediaTime, const std::vector<desk::Rect>& damage) {
    std::uint64_t drawn = 0;
    for (const gfx::Rect& px : picture_->redraw(compositor, index, mediaTime, damage)) {
        noteForSending(px);
        // Counts whole pixels of the picture before clipping to the window, so a last partial
        // column or row is included.
        drawn += static_cast<std::uint64_t>(px.width() * px.height());
    }
    if (drawn > 0) picture_->context().data();  // finishes the drawing
    return drawn;
}

// No repaint is needed: the picture still holds these pixels, so sending them again is enough.
void ScreenSurface::exposed(int x, int y, int width, int height) {
    noteForSending({static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                    static_cast<double>(height)});
}

void ScreenSurface::noteForSending(const gfx::Rect& pixels) {
    // The picture can be a pixel larger than the window: 1000.5 points at scale 1 give a context
    // 1001 wide and a window 1000 wide. Clipping here also keeps put() inside the shared segment,
    // which has the window's size.
    gfx::Rect inWindow =
        pixels.intersection({0, 0, static_cast<double>(width()), static_cast<double>(height())});
    if (inWindow.isNull() || inWindow.isEmpty()) return;
    layers::mergeDamage(pending_, inWindow);
}

bool ScreenSurface::send() {
    if (pending_.empty()) return false;
    picture_->context().data();  // finishes the drawing
    for (const gfx::Rect& r : pending_) put(r);
    pending_.clear();
    return true;
}

// Source and destination positions are the same, as picture and window share their top-left corner
// and row order. Expects a rectangle already clipped by noteForSending().
void ScreenSurface::put(const gfx::Rect& pixels) {
    const int x = static_cast<int>(pixels.minX());
    const int y = static_cast<int>(pixels.minY());
    const int w = static_cast<int>(pixels.width());
    const int h = static_cast<int>(pixels.height());
    if (!shm_) {
        XPutImage(display_, window_, gc_, image_, x, y, x, y, static_cast<unsigned>(w),
                  static_cast<unsigned>(h));
        return;
    }
    // Into the shared segment, then the server reads it from there.
    const std::uint8_t* from = picture_->context().data();
    const int fromRow = picture_->context().bytesPerRow();
    XImage* image = shm_->image;
    // Copied row by row because the two row lengths can differ. At 4 bytes a pixel, a rectangle
    // with x = 10 and w = 20 copies 80 bytes from byte 40 of each row.
    for (int row = y; row < y + h; ++row) {
        std::memcpy(image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line + x * 4,
                    from + static_cast<std::ptrdiff_t>(row) * fromRow + x * 4,
                    static_cast<std::size_t>(w) * 4);
    }
    XShmPutImage(display_, window_, gc_, image, x, y, x, y, static_cast<unsigned>(w),
                 static_cast<unsigned>(h), False);
}

}  // namespace desktop
