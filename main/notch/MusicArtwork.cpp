// The artwork step of the music monitor: for every object the watcher prints, the track's
// artwork and palette from the watcher's artwork file, the player's artwork link or the public
// music catalog, cached per track. Monitor queue.
#include <algorithm>

#include "main/infra/Log.h"
#include "main/model/Palette.h"
#include "main/notch/MusicMonitorCore.h"
#include "main/notch/NowPlayingScripts.h"
#include "platform/base/Http.h"
#include "platform/base/JsonReader.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline {
namespace {

constexpr std::size_t kMaxDownload = 5 * 1024 * 1024;
constexpr double kDownloadTimeout = 10;

// Text shorter than n is lowered whole, since substr stops at the end.
std::string lowerPrefix(const std::string& text, std::size_t n) {
    std::string out = text.substr(0, n);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Links taken from outside: http and https with a host, nothing else.
bool isWebLink(const std::string& url) {
    const std::string head = lowerPrefix(url, 8);
    const std::size_t start = head.starts_with("https://") ? 8 : head.starts_with("http://") ? 7 : 0;
    return start > 0 && url.size() > start && url[start] != '/' &&
           url.find_first_of(" \r\n\t") == std::string::npos;
}

gfx::ImageRef decodePicture(const std::string& bytes) {
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    // The length is checked before the first byte is read. That byte then picks the decoder: PNG
    // data begins with 0x89, JPEG data with 0xFF.
    if (bytes.size() < 4) return nullptr;
    auto image = static_cast<unsigned char>(bytes[0]) == 0x89 ? gfx::decodePNG(data)
                 : static_cast<unsigned char>(bytes[0]) == 0xFF
                     ? gfx::decodeJPEG(data)
                     : base::Result<gfx::ImageRef>(base::fail("not a picture"));
    return image ? *image : nullptr;
}

// A missing key and a value of another type both read as empty, so callers test for emptiness
// only.
std::string textOf(const base::Dict& object, std::string_view key) {
    const base::Value* v = object.find(key);
    const std::string* s = v ? v->string() : nullptr;
    return s ? *s : std::string();
}

}  // namespace

// Downloads from links that come from outside: a public host only, a few megabytes at most,
// ten seconds, a 200 answer, and for pictures a picture type.
MusicMonitor::Fetch MusicMonitor::Core::networkFetch() {
    return [](const std::string& url, bool image,
              std::function<void(std::optional<std::string>)> done) {
        base::HttpRequest request{.url = url,
                                  .timeout = kDownloadTimeout,
                                  .maxBytes = kMaxDownload,
                                  .publicHostsOnly = true};
        base::httpSend(std::move(request), [image, done](base::HttpResponse response) {
            done(downloadedBody(std::move(response), image));
        });
    };
}

std::optional<std::string> MusicMonitor::downloadedBody(base::HttpResponse response, bool image) {
    const auto type = response.headers.find("content-type");
    // A picture without a content type is refused. The catalog's JSON answer is fetched with image
    // false and needs only the status.
    const bool typed =
        !image || (type != response.headers.end() && lowerPrefix(type->second, 6) == "image/");
    if (response.status != 200 || !typed) return std::nullopt;
    return std::move(response.body);
}

// Each level of the answer is checked before the next is entered, so malformed JSON, a missing
// list or an empty one leaves the link empty, and the final test returns it so.
std::string MusicMonitor::catalogArtworkLink(std::string_view answer) {
    std::string link;
    if (auto value = base::readJson(answer); value && value->dict()) {
        const base::Value* results = value->dict()->find("results");
        const base::Array* list = results ? results->array() : nullptr;
        const base::Dict* first = list && !list->empty() ? (*list)[0].dict() : nullptr;
        if (first) link = textOf(*first, "artworkUrl100");
    }
    // Each pass removes one "100x100", and the text put in cannot form another, so the loop ends.
    for (std::size_t at; (at = link.find("100x100")) != std::string::npos;) {
        link.replace(at, 7, "400x400");
    }
    return isWebLink(link) ? link : std::string();
}

// Tries the sources in order, from the watcher's file to the catalog. It runs for every object
// with a title, so the cache and triedCatalog keep a repeated object from searching again.
void MusicMonitor::Core::artworkStep(const base::Dict& object, const std::string& newKey) {
    if (const std::string art = textOf(object, "art"); !art.empty()) {
        auto image = NowPlayingScripts::takeArtwork(art, "tessaline-art-");
        // A picture that yields no palette does not end the step; the other sources still get
        // their turn.
        if (image && apply(image, newKey, "system artwork")) return;
    }
    // For a cached track, handle() has already put the palette and artwork into the info when the
    // track began.
    if (cache.count(newKey)) return;
    if (const std::string link = textOf(object, "artURL"); isWebLink(link)) {
        download(link, newKey, "artwork link");
        return;
    }
    if (triedCatalog.count(newKey)) return;
    // Marked before the answer arrives, so further objects for the track start no second search,
    // and one that found nothing is not repeated.
    triedCatalog.insert(newKey);
    catalogArtwork(textOf(object, "artist"), textOf(object, "album"), textOf(object, "title"),
                   newKey);
}

bool MusicMonitor::Core::apply(const gfx::ImageRef& image, const std::string& forKey,
                               const std::string& source) {
    // The palette decides whether a picture is usable: without colors nothing is cached or
    // delivered, and the caller learns it from the false result.
    std::vector<RGB> palette = Palette::extract(image);
    if (palette.empty()) return false;
    cache[forKey] = Cached{.palette = palette, .art = image};
    // Taking the key out before appending it keeps it in the list once and makes a track with new
    // artwork the newest.
    std::erase(cacheOrder, forKey);
    cacheOrder.push_back(forKey);
    // The oldest entry goes; the one just found never does.
    while (cache.size() > kCacheSize && cacheOrder.size() > 1) {
        cache.erase(cacheOrder.front());
        cacheOrder.erase(cacheOrder.begin());
    }
    Log::write("music: colors from " + source + " (" + std::to_string(palette.size()) +
               " colors)");
    // A download may finish after the track has changed. Its result is still cached for its own
    // track, but only the current track's info is updated and delivered.
    if (forKey == key && info) {
        info->palette = std::move(palette);
        info->artwork = image;
        deliver();
    }
    return true;
}

void MusicMonitor::Core::download(const std::string& url, const std::string& forKey,
                                  const std::string& source) {
    // The callback may come on any thread and after the monitor has gone, so it holds the core
    // weakly and moves to the monitor queue before touching state.
    fetch(url, true, [weak = weak_from_this(), forKey, source](std::optional<std::string> body) {
        auto c = weak.lock();
        if (!c || !body) return;
        c->onQueue([forKey, source, body = std::move(*body)](Core& q) {
            if (auto image = decodePicture(body)) q.apply(image, forKey, source);
        });
    });
}

void MusicMonitor::Core::catalogArtwork(const std::string& artist, const std::string& album,
                                        const std::string& title, const std::string& forKey) {
    // The album is preferred to the title as the second half of the term. Artist "A" with no album
    // and title "T" searches for "A T" among songs; with album "B" it searches for "A B" among
    // albums.
    std::string term = artist;
    const std::string second = album.empty() ? title : album;
    if (!second.empty()) term += (term.empty() ? "" : " ") + second;
    const std::string url = catalogBase + "/search?term=" + base::urlEncode(term) +
                            "&entity=" + (album.empty() ? "song" : "album") + "&limit=1";
    // The base address can be replaced through setCatalogBase, so the finished address is checked
    // like any other link.
    if (!isWebLink(url)) return;
    fetch(url, false, [weak = weak_from_this(), forKey](std::optional<std::string> body) {
        auto c = weak.lock();
        if (!c) return;
        c->onQueue([forKey, body = std::move(body)](Core& q) {
            // A failed request and an answer without a usable link are treated alike.
            const std::string link = body ? catalogArtworkLink(*body) : std::string();
            if (link.empty()) {
                Log::write("music: not found in Apple catalog");
                return;
            }
            // The search gives only a link; the picture takes a second fetch, which ends in
            // apply() under the same key.
            q.download(link, forKey, "Apple catalog");
        });
    });
}

}  // namespace tessaline
