// HEIC/HEIF through libheif: frames are the file's top-level images.
#include <algorithm>
#include <cstring>

#include "platform/gfx/FileBytes.h"
#include "platform/gfx/HeifLibrary.h"
#include "platform/gfx/HeifLayout.h"
#include "platform/gfx/ImageIO.h"
#include "platform/gfx/PictureSupport.h"

namespace gfx {

namespace {

// As for every reader: a giant picture announced by an outside file is refused before decoding.
constexpr int kMaxSide = static_cast<int>(detail::kMaxPictureSide);
// Held as long long because it is compared with a product of two sides, which could overflow an
// int.
constexpr long long kMaxPixels = static_cast<long long>(detail::kMaxPicturePixels);

// These deleters hand libheif's C objects to unique_ptr, so each early return below releases what
// was acquired so far. unique_ptr skips the deleter for a null pointer.
struct ContextDeleter {
    void operator()(heif_context* c) const { libheif::heif_context_free(c); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { libheif::heif_image_handle_release(h); }
};
struct ImageDeleter {
    void operator()(heif_image* i) const { libheif::heif_image_release(i); }
};
struct EncoderDeleter {
    void operator()(heif_encoder* e) const { libheif::heif_encoder_release(e); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextDeleter>;
using HandlePtr = std::unique_ptr<heif_image_handle, HandleDeleter>;
using HeifImagePtr = std::unique_ptr<heif_image, ImageDeleter>;
using EncoderPtr = std::unique_ptr<heif_encoder, EncoderDeleter>;

// The message pointer may be null, and building a std::string from null is undefined.
std::string describe(const heif_error& e) {
    return e.message ? e.message : "unknown error";
}

// Decodes a handle to premultiplied ARGB32.
base::Result<ImageRef> decode(heif_image_handle* handle) {
    const int w = libheif::heif_image_handle_get_width(handle);
    const int h = libheif::heif_image_handle_get_height(handle);
    // The declared size is checked before heif_decode_image, which allocates by it. The sides are
    // tested as well as the product, since a very long thin picture can have few pixels; the cast
    // makes the product 64 bits wide.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        static_cast<long long>(w) * h > kMaxPixels)
        return base::fail("HEIF image has a bad size");
    heif_image* raw = nullptr;
    const heif_error err =
        libheif::heif_decode_image(handle, &raw, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    // Taken over before the error is looked at, so that an image returned along with an error is
    // still released.
    HeifImagePtr image(raw);
    if (err.code != heif_error_Ok || !image)
        return base::fail("HEIF decoding failed: " + describe(err));
    int stride = 0;
    const std::uint8_t* plane =
        libheif::heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int pw = libheif::heif_image_get_width(image.get(), heif_channel_interleaved);
    const int ph = libheif::heif_image_get_height(image.get(), heif_channel_interleaved);
    // Four bytes per pixel is the least a row can take. The stride may be larger because of
    // padding, and is therefore passed on to fromRGBA instead of pw * 4.
    if (!plane || pw <= 0 || ph <= 0 || stride < pw * 4)
        return base::fail("HEIF image has no pixels");
    // The picture must be the one the file declared, which is the one the caps were checked on.
    if (pw != w || ph != h)
        return base::fail("HEIF image decoded to " + std::to_string(pw) + " × " +
                          std::to_string(ph) + " pixels, not the declared " + std::to_string(w) +
                          " × " + std::to_string(h));
    // Without an alpha channel in the file the fourth byte carries no meaning and is ignored.
    // Otherwise the handle tells whether the colours are already multiplied by alpha, so that they
    // are not multiplied twice.
    const AlphaMode alpha = !libheif::heif_image_handle_has_alpha_channel(handle) ? AlphaMode::Ignored
                            : libheif::heif_image_handle_is_premultiplied_alpha(handle)
                                ? AlphaMode::Premultiplied
                                : AlphaMode::Straight;
    ImageRef out = Image::fromRGBA(pw, ph, plane, stride, alpha);
    if (!out) return base::fail("HEIF image has no pixels");
    return out;
}

}  // namespace

// Holds what an open file needs between calls. Members are destroyed in reverse order, so context
// goes before the bytes it reads from; keep bytes declared first. The public frame index is a
// position in frames, which translates it to libheif's item id.
struct HeifFile::State {
    std::vector<std::uint8_t> bytes;  // must outlive the context, which reads it without a copy
    ContextPtr context;
    std::vector<heif_item_id> frames;
    heif_item_id primary = 0;

    // Opens a fresh handle for each call, owned by the caller. Null stands for both an index out
    // of range and a libheif failure, so callers have a single case to test.
    HandlePtr handle(int index) const {
        if (index < 0 || index >= static_cast<int>(frames.size())) return nullptr;
        heif_image_handle* raw = nullptr;
        const heif_error err = libheif::heif_context_get_image_handle(
            context.get(), frames[static_cast<std::size_t>(index)], &raw);
        if (err.code != heif_error_Ok) return nullptr;
        return HandlePtr(raw);
    }
};

// The constructor and the defaulted members are defined here, where State is complete, because
// unique_ptr must see the whole type to delete it. A moved-from HeifFile has a null state_, which
// the reading methods dereference without a test, so it may just be assigned to or destroyed.
HeifFile::HeifFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
HeifFile::HeifFile(HeifFile&&) noexcept = default;
HeifFile& HeifFile::operator=(HeifFile&&) noexcept = default;
HeifFile::~HeifFile() = default;

// Read errors are passed on as they are; errors about the content get the file name in front,
// since fromBytes does not know it.
base::Result<HeifFile> HeifFile::open(const std::filesystem::path& path) {
    auto bytes = detail::readFileBytes(path);
    if (!bytes) return base::fail(bytes.error());
    auto file = fromBytes(std::move(*bytes));
    if (!file) return base::fail(path.filename().string() + ": " + file.error());
    return file;
}

// The steps depend on their order: looksLikeHEIF also loads libheif, which the later calls need,
// and the layout check runs over the plain bytes before libheif parses them. The bytes are taken
// by value because the returned object keeps them.
base::Result<HeifFile> HeifFile::fromBytes(std::vector<std::uint8_t> bytes) {
    if (!looksLikeHEIF(bytes)) return base::fail("not an HEIF file");
    const detail::PictureCaps caps{.maxSide = kMaxSide, .maxPixels = kMaxPixels};
    if (base::Status layout = detail::checkHeifLayout(bytes, caps); !layout)
        return base::fail(layout.error());
    auto state = std::make_unique<State>();
    // The bytes must be in their final place before the context reads them, as it keeps the
    // pointer. State lives on the heap, so moving the HeifFile later does not disturb that
    // pointer.
    state->bytes = std::move(bytes);
    state->context.reset(libheif::heif_context_alloc());
    if (!state->context) return base::fail("libheif is unavailable");
    libheif::heif_context_set_maximum_image_size_limit(state->context.get(), kMaxSide);
    const heif_error err = libheif::heif_context_read_from_memory_without_copy(
        state->context.get(), state->bytes.data(), state->bytes.size(), nullptr);
    if (err.code != heif_error_Ok) return base::fail("HEIF reading failed: " + describe(err));
    const int count = libheif::heif_context_get_number_of_top_level_images(state->context.get());
    if (count <= 0) return base::fail("HEIF file holds no image");
    state->frames.resize(static_cast<std::size_t>(count));
    const int listed = libheif::heif_context_get_list_of_top_level_image_IDs(state->context.get(),
                                                                    state->frames.data(), count);
    // The list call returns how many ids it really filled in, and the vector is cut to that;
    // otherwise zero ids would remain as frames. A negative result counts as none.
    state->frames.resize(static_cast<std::size_t>(std::max(0, listed)));
    if (state->frames.empty()) return base::fail("HEIF file holds no image");
    // A file without a usable primary image falls back to its first frame, which exists because an
    // empty list has been refused just above.
    heif_item_id primary = 0;
    if (libheif::heif_context_get_primary_image_ID(state->context.get(), &primary).code == heif_error_Ok)
        state->primary = primary;
    else
        state->primary = state->frames.front();
    return HeifFile(std::move(state));
}

int HeifFile::frameCount() const {
    return static_cast<int>(state_->frames.size());
}

// Translates the stored item id into a frame index: with frames {10, 20, 30} and primary 20 the
// result is 1. A primary image that is not among the top-level ones gives 0.
int HeifFile::primaryFrame() const {
    const auto& f = state_->frames;
    const auto it = std::find(f.begin(), f.end(), state_->primary);
    return it == f.end() ? 0 : static_cast<int>(it - f.begin());
}

// Reads the size from the handle without decoding pixels. A bad index gives a default Size, not an
// error.
Size HeifFile::frameSize(int index) const {
    HandlePtr h = state_->handle(index);
    if (!h) return {};
    return {static_cast<double>(libheif::heif_image_handle_get_width(h.get())),
            static_cast<double>(libheif::heif_image_handle_get_height(h.get()))};
}

// A maxPixelSize of 0 or less asks for the full picture. Otherwise stored thumbnails are tried in
// file order and the first one that is large enough and decodes is used, even if a later one would
// fit more closely; failing that, the full picture is decoded and reduced.
base::Result<ImageRef> HeifFile::readFrame(int index, int maxPixelSize) const {
    HandlePtr h = state_->handle(index);
    if (!h) return base::fail("HEIF frame " + std::to_string(index) + " does not exist");
    if (maxPixelSize > 0) {
        // A stored thumbnail at least as large as asked saves decoding the full picture.
        const int n = libheif::heif_image_handle_get_number_of_thumbnails(h.get());
        std::vector<heif_item_id> ids(static_cast<std::size_t>(std::max(0, n)));
        if (n > 0) libheif::heif_image_handle_get_list_of_thumbnail_IDs(h.get(), ids.data(), n);
        for (heif_item_id id : ids) {
            heif_image_handle* raw = nullptr;
            if (libheif::heif_image_handle_get_thumbnail(h.get(), id, &raw).code != heif_error_Ok) continue;
            HandlePtr thumb(raw);
            const int longer = std::max(libheif::heif_image_handle_get_width(thumb.get()),
                                        libheif::heif_image_handle_get_height(thumb.get()));
            // The longer side is compared: for a request of 256, a 160 × 120 thumbnail is passed
            // over, as it would have to be enlarged, while 320 × 240 is taken and reduced.
            if (longer < maxPixelSize) continue;
            // A damaged thumbnail is no error for the caller: the loop moves on, and the full
            // picture remains as the last resort.
            auto image = decode(thumb.get());
            if (image) return ImageRef(thumbnail(**image, maxPixelSize));
        }
    }
    auto image = decode(h.get());
    // Returns a decoding error or the full-size picture, whichever is at hand; below this line
    // image holds a picture that needs reducing.
    if (!image || maxPixelSize <= 0) return image;
    ImageRef small = thumbnail(**image, maxPixelSize);
    if (!small) return base::fail("HEIF thumbnail failed");
    return small;
}

// Collects the blocks of each kind, as the null filter sets no limit on the type. A bad index and
// a frame without metadata both give an empty list.
std::vector<HeifMetadata> HeifFile::metadata(int index) const {
    std::vector<HeifMetadata> out;
    HandlePtr h = state_->handle(index);
    if (!h) return out;
    const int n = libheif::heif_image_handle_get_number_of_metadata_blocks(h.get(), nullptr);
    if (n <= 0) return out;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(n));
    const int listed =
        libheif::heif_image_handle_get_list_of_metadata_block_IDs(h.get(), nullptr, ids.data(), n);
    for (int i = 0; i < listed; ++i) {
        const heif_item_id id = ids[static_cast<std::size_t>(i)];
        HeifMetadata block;
        // Either string may be null, in which case the field keeps its default.
        if (const char* t = libheif::heif_image_handle_get_metadata_type(h.get(), id)) block.type = t;
        if (const char* c = libheif::heif_image_handle_get_metadata_content_type(h.get(), id))
            block.contentType = c;
        block.bytes.resize(libheif::heif_image_handle_get_metadata_size(h.get(), id));
        // An empty block is kept without asking for its content. One whose content cannot be read
        // is left out, and the others are still returned.
        if (!block.bytes.empty() &&
            libheif::heif_image_handle_get_metadata(h.get(), id, block.bytes.data()).code != heif_error_Ok)
            continue;
        out.push_back(std::move(block));
    }
    return out;
}

bool looksLikeHEIF(std::span<const std::uint8_t> bytes) {
    // An ISO media file opens with its "ftyp" box: anything else is told apart without
    // opening libheif.
    static constexpr std::uint8_t kFileType[] = {'f', 't', 'y', 'p'};
    // Twelve bytes hold the box size, the type at offset 4 and the major brand. The cheap
    // comparison comes first, so other formats never cause libheif to be loaded.
    if (bytes.size() < 12 || !std::equal(bytes.begin() + 4, bytes.begin() + 8, kFileType) ||
        !libheif::load())
        return false;
    const heif_filetype_result r = libheif::heif_check_filetype(
        bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 64)));
    // An uncertain answer passes too, and fromBytes then finds out by reading the file. A type
    // that libheif recognises but does not support is refused.
    return r == heif_filetype_yes_supported || r == heif_filetype_maybe;
}

bool canEncodeHEIC() {
    return libheif::load() && libheif::heif_have_encoder_for_format(heif_compression_HEVC) != 0;
}

// Encodes the frames in order into one context, collects the finished file in memory and then
// writes it. An error on the way returns before the path is touched.
base::Status writeHEIC(std::span<const ImageRef> frames, const std::filesystem::path& path,
                       const HeicWriteOptions& options) {
    if (frames.empty()) return base::fail("no frames to write");
    if (!canEncodeHEIC()) return base::fail("this libheif has no HEVC encoder");
    ContextPtr context(libheif::heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    heif_error err =
        libheif::heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder);
    EncoderPtr encoder(rawEncoder);
    if (err.code != heif_error_Ok) return base::fail("HEVC encoder: " + describe(err));
    // One encoder serves the whole file, so this quality applies to each frame.
    libheif::heif_encoder_set_lossy_quality(encoder.get(), std::clamp(options.quality, 0, 100));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const ImageRef& frame = frames[i];
        if (!frame) return base::fail("missing frame");
        const int w = frame->width();
        const int h = frame->height();
        heif_image* rawImage = nullptr;
        err = libheif::heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, &rawImage);
        HeifImagePtr image(rawImage);
        if (err.code != heif_error_Ok) return base::fail("HEIF image: " + describe(err));
        // The depth is per channel: 8 bits for each of the four interleaved ones makes 4 bytes per
        // pixel.
        err = libheif::heif_image_add_plane(image.get(), heif_channel_interleaved, w, h, 8);
        if (err.code != heif_error_Ok) return base::fail("HEIF plane: " + describe(err));
        int stride = 0;
        std::uint8_t* plane = libheif::heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Color c = frame->color(x, y);
                // Rows are found by stride, which libheif may pad beyond w * 4.
                std::uint8_t* p = plane + static_cast<std::ptrdiff_t>(y) * stride + x * 4;
                // lround goes to the nearest value with halves away from zero, so 0.5 gives 127.5
                // and is stored as 128.
                p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
                p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
                p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
                p[3] = static_cast<std::uint8_t>(std::lround(c.a * 255));
            }
        }
        heif_image_handle* rawHandle = nullptr;
        err = libheif::heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr,
                                        &rawHandle);
        HandlePtr handle(rawHandle);
        if (err.code != heif_error_Ok) return base::fail("HEIF encoding: " + describe(err));
        // The first frame becomes the primary image and carries the XMP packet, so the order of
        // frames decides what a viewer shows by default.
        if (i == 0) {
            libheif::heif_context_set_primary_image(context.get(), handle.get());
            if (!options.xmp.empty()) {
                err = libheif::heif_context_add_XMP_metadata(context.get(), handle.get(), options.xmp.data(),
                                                    static_cast<int>(options.xmp.size()));
                if (err.code != heif_error_Ok) return base::fail("HEIF metadata: " + describe(err));
            }
        }
    }
    std::vector<std::uint8_t> out;
    heif_writer writer{};
    writer.writer_api_version = 1;
    // libheif takes a plain C function pointer, so the lambda cannot capture; the output vector
    // travels through userdata instead. Appending keeps the result right even if the data comes in
    // several pieces.
    writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
        auto* sink = static_cast<std::vector<std::uint8_t>*>(userdata);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        sink->insert(sink->end(), bytes, bytes + size);
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    };
    err = libheif::heif_context_write(context.get(), &writer, &out);
    if (err.code != heif_error_Ok) return base::fail("HEIF writing: " + describe(err));
    return detail::writeFileAtomically(path, out);
}

base::Status writeHEIC(const Image& image, const std::filesystem::path& path,
                       const HeicWriteOptions& options) {
    // The caller's image is borrowed: copy it into a frame list.
    ImageRef copy = crop(image, {0, 0, image.width(), image.height()});
    if (!copy) return base::fail("empty image");
    // A frame list of one, so that both overloads share the same encoding path. The array lives
    // until the call returns, as the span does not own it.
    const ImageRef frames[1] = {copy};
    return writeHEIC(std::span<const ImageRef>(frames), path, options);
}

}  // namespace gfx
