/*
 * Holds the JavaScript for Automation sources that read and control the Mac's now-playing track,
 * and the file handling around them. A source is written to a private folder under a unique name,
 * to be run by the program runnerPath() points to. The reading scripts answer in JSON and save the
 * cover picture in the folder given as an argument; takeArtwork() accepts it only from folder(),
 * so the scripts must be given that same folder. The shared state is the runner override, behind a
 * mutex, and an atomic script counter.
 */
#include "main/notch/NowPlayingScripts.h"

#include <atomic>
#include <mutex>

#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/Process.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline::NowPlayingScripts {

// The first line names the script to the runner; the rest is what it does on the Mac.
const std::string_view watcher = R"JXA(// tessaline-runner: watcher
ObjC.import('Foundation'); ObjC.import('AppKit');
function text(v) { try { if (v === undefined || v === null) return ''; const u = ObjC.unwrap(v);
  return (u === undefined || u === null) ? '' : String(u); } catch (e) { return ''; } }
function run(argv) {
  const parent = parseInt(argv[0] || '0', 10) || 0;
  const folder = argv[1] || '/tmp';
  const out = $.NSFileHandle.fileHandleWithStandardOutput;
  const say = (s) => out.writeData($(s + '\n').dataUsingEncoding($.NSUTF8StringEncoding));
  $.NSBundle.bundleWithPath('/System/Library/PrivateFrameworks/MediaRemote.framework/').load;
  const R = $.NSClassFromString('MRNowPlayingRequest');
  if (!R || R.isNil()) { say(JSON.stringify({error: 'MRNowPlayingRequest is not available'})); return; }
  let last = '', artKey = '', tries = 0, artPath = '', artLink = '';
  for (;;) {
    if (parent > 0 && $.NSRunningApplication.runningApplicationWithProcessIdentifier(parent).isNil()) return;
    const o = {};
    try {
      const item = R.localNowPlayingItem;
      if (item && !item.isNil()) {
        const info = item.nowPlayingInfo;
        if (info && !info.isNil()) {
          o.title = text(info.objectForKey('kMRMediaRemoteNowPlayingInfoTitle'));
          o.artist = text(info.objectForKey('kMRMediaRemoteNowPlayingInfoArtist'));
          o.album = text(info.objectForKey('kMRMediaRemoteNowPlayingInfoAlbum'));
          const rate = info.objectForKey('kMRMediaRemoteNowPlayingInfoPlaybackRate');
          if (rate && !rate.isNil()) o.rate = rate.doubleValue;
          try {
            const d = info.objectForKey('kMRMediaRemoteNowPlayingInfoDuration');
            if (d && !d.isNil()) o.dur = Math.round(d.doubleValue * 10) / 10;
            const e = info.objectForKey('kMRMediaRemoteNowPlayingInfoElapsedTime');
            if (e && !e.isNil()) {
              const ts = info.objectForKey('kMRMediaRemoteNowPlayingInfoTimestamp');
              const at = (ts && !ts.isNil()) ? ts.timeIntervalSince1970 : Date.now() / 1000;
              const r = (o.rate === undefined) ? 1 : o.rate;
              if (r > 0) o.t0 = Math.round((at - e.doubleValue / r) * 5) / 5;
              else o.pos = Math.round(e.doubleValue * 10) / 10;
            }
          } catch (ignored) {}
        }
        try { const p = ObjC.unwrap(R.localIsPlaying); if (typeof p === 'boolean') o.playing = p; } catch (ignored) {}
        try { const c = R.localNowPlayingPlayerPath.client;
          o.app = text(c.displayName); o.bundle = text(c.bundleIdentifier); } catch (ignored) { o.app = o.app || ''; o.bundle = o.bundle || ''; }
        const key = [o.title || '', o.artist || '', o.album || ''].join('|');
        if (key !== artKey) { artKey = key; tries = 0; artPath = ''; artLink = ''; }
        if ((o.title || '') !== '' && artPath === '' && tries < 8) {
          tries += 1;
          let data = info ? info.objectForKey('kMRMediaRemoteNowPlayingInfoArtworkData') : null;
          if (!data || data.isNil() || data.length === 0) data = item.artwork ? item.artwork.imageData : null;
          if (artLink === '') artLink = text(item.metadata ? item.metadata.artworkURL : null);
          if (data && !data.isNil() && data.length > 0) {
            const path = folder + '/tessaline-art-' + Date.now() + '.img';
            if (data.writeToFileAtomically(path, true)) artPath = path;
          }
        }
        o.art = artPath; o.artURL = artLink;
      }
    } catch (e) { o.error = String(e); }
    const line = JSON.stringify(o);
    if (line !== last) { say(line); last = line; }
    delay(1.0);
  }
}
)JXA";

// Reads once and returns one JSON object, where the watcher loops every second and prints only
// lines that differ from the last. A playing track reports t0, the moment it would have started:
// 30 s elapsed at time 1000 and rate 1 gives 970, so progress can be worked out later without
// asking again. A stopped one reports pos instead. The watcher rounds these times so that tiny
// shifts do not make new lines; here they stay exact. The pictures have their own name prefix,
// which keeps the two scripts' files apart.
const std::string_view ask = R"JXA(// tessaline-runner: ask
ObjC.import('Foundation'); ObjC.import('AppKit');
function run(argv) {
  const folder = argv[0] || '/tmp';
  const o = {};
  try {
    $.NSBundle.bundleWithPath('/System/Library/PrivateFrameworks/MediaRemote.framework/').load;
    const R = $.NSClassFromString('MRNowPlayingRequest');
    if (!R || R.isNil()) return JSON.stringify({error: 'MRNowPlayingRequest is not available'});
    const item = R.localNowPlayingItem;
    const info = (item && !item.isNil()) ? item.nowPlayingInfo : null;
    if (info && !info.isNil()) {
      try {
        const s = (k) => { const v = info.objectForKey(k); return (v && !v.isNil()) ? ObjC.unwrap(v) : ''; };
        o.title = String(s('kMRMediaRemoteNowPlayingInfoTitle'));
        o.artist = String(s('kMRMediaRemoteNowPlayingInfoArtist'));
        o.album = String(s('kMRMediaRemoteNowPlayingInfoAlbum'));
        const rate = info.objectForKey('kMRMediaRemoteNowPlayingInfoPlaybackRate');
        if (rate && !rate.isNil()) o.rate = rate.doubleValue;
        const d = info.objectForKey('kMRMediaRemoteNowPlayingInfoDuration');
        if (d && !d.isNil()) o.dur = d.doubleValue;
        const e = info.objectForKey('kMRMediaRemoteNowPlayingInfoElapsedTime');
        if (e && !e.isNil()) {
          const ts = info.objectForKey('kMRMediaRemoteNowPlayingInfoTimestamp');
          const at = (ts && !ts.isNil()) ? ts.timeIntervalSince1970 : Date.now() / 1000;
          const r = (o.rate === undefined) ? 1 : o.rate;
          if (r > 0) o.t0 = at - e.doubleValue / r; else o.pos = e.doubleValue;
        }
      } catch (ignored) {}
    }
    const p = ObjC.unwrap(R.localIsPlaying);
    if (typeof p === 'boolean') o.playing = p;
    o.bundle = String(ObjC.unwrap(R.localNowPlayingPlayerPath.client.bundleIdentifier) || '');
    if ((o.title || '') !== '') {
      let data = info.objectForKey('kMRMediaRemoteNowPlayingInfoArtworkData');
      if (!data || data.isNil() || data.length === 0) data = item.artwork ? item.artwork.imageData : null;
      if (data && !data.isNil() && data.length > 0) {
        const path = folder + '/tessaline-peek-art-' + Date.now() + '.img';
        if (data.writeToFileAtomically(path, true)) o.art = path;
      }
    }
  } catch (e) { o.error = String(e); }
  return JSON.stringify(o);
}
)JXA";

// The number goes into the script twice, in the runner's first line and in the call: 2 gives
// "command 2" and MRMediaRemoteSendCommand(2, $()). Taking an int means only digits and a minus
// sign can enter the source. The script keeps its run loop going for 0.6 s after sending, so the
// process does not end at once, and then returns "ok" with the call's result.
std::string command(int number) {
    const std::string n = std::to_string(number);
    return "// tessaline-runner: command " + n + "\n" +
           R"JXA(ObjC.import('Foundation');
function run() {
  $.NSBundle.bundleWithPath('/System/Library/PrivateFrameworks/MediaRemote.framework/').load;
  ObjC.bindFunction('MRMediaRemoteSendCommand', ['bool', ['int', 'id']]);
  const kept = 'ok ' + $.MRMediaRemoteSendCommand()JXA" +
           n + R"JXA(, $());
  $.NSRunLoop.currentRunLoop.runUntilDate($.NSDate.dateWithTimeIntervalSinceNow(0.6));
  return kept;
}
)JXA";
}

namespace {

// Guards runnerOverride, so the path can be asked for on one thread while another sets it.
std::mutex runnerMutex;
std::optional<std::filesystem::path> runnerOverride;

// 8 MiB, the limit takeArtwork() hands to the read so that an oversized picture is not loaded
// whole.
constexpr std::size_t kMaxArtworkBytes = 8 * 1024 * 1024;

}  // namespace

// Without an override the runner is expected beside the running executable: /opt/app/bin/main
// gives /opt/app/bin/tessaline-runner. Whether it exists is not checked here. The lock covers only
// the copy of the override.
std::filesystem::path runnerPath() {
    {
        std::lock_guard lock(runnerMutex);
        if (runnerOverride) return *runnerOverride;
    }
    const std::filesystem::path self = base::executablePath();
    return self.parent_path() / "tessaline-runner";
}

// Passing nullopt brings back the default location. Paths handed out earlier are copies and do not
// change.
void setRunnerPathForTesting(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(runnerMutex);
    runnerOverride = std::move(path);
}

// Scripts and pictures share this folder. It can fail, so callers must test the result before
// using the path.
base::Result<std::filesystem::path> folder() {
    return base::files::privateDirectory("tessaline");
}

// A folder error is passed on unchanged. On success the new file belongs to the caller; nothing
// here deletes it.
base::Result<std::filesystem::path> writeScript(std::string_view stem, std::string_view source) {
    auto dir = folder();
    if (!dir) return dir;
    // Shared by all threads and stems, it gives createUnique() a different number on each call in
    // this process.
    static std::atomic<std::uint64_t> counter{1};
    return base::files::createUnique(*dir, std::string(stem) + "-", ".js", source, counter++);
}

bool isArtworkName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(".img")) return false;
    // The 4 is the length of ".img". In "tessaline-art-1234.img", 22 characters less 14 for the
    // prefix and 4 leaves "1234". The prefix must not end in a way that overlaps ".img", or the
    // subtraction would wrap round; the scripts' prefixes end in "-", which rules that out.
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // A name with nothing between prefix and ending would otherwise pass the loop below untested.
    if (digits.empty()) return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The same rule as NotchPeek::validBundleID(), so a change to one calls for the same change in the
// other. Only ASCII letters, digits, dot, underscore and hyphen pass, up to 255 characters.
bool isPlayerIdentifier(std::string_view identifier) {
    if (identifier.empty() || identifier.size() > 255) return false;
    for (char c : identifier) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Takes the picture over from the script: the file is read, deleted and decoded, so a second call
// with the same path finds nothing. Every failure comes back as the same null, and the caller
// cannot tell a wrong name from a broken picture.
std::shared_ptr<const gfx::Image> takeArtwork(const std::string& path, std::string_view prefix) {
    auto dir = folder();
    const std::filesystem::path file(path);
    // The path comes from a script's output, so its name and place are checked before anything is
    // read or deleted. A file that fails here is left where it is.
    if (!dir || !isArtworkName(file.filename().string(), prefix) ||
        !base::files::isRegularFileIn(file, *dir)) {
        return nullptr;
    }
    // Read before the removal below, which runs even when reading failed, so that unusable
    // pictures do not pile up in the folder.
    auto bytes = base::files::readBytes(file, kMaxArtworkBytes);
    (void)base::files::remove(file);
    // Besides dropping stubs, this makes sure there is a first byte to look at below.
    if (!bytes || bytes->size() < 4) return nullptr;
    const std::span<const std::uint8_t> data(bytes->data(), bytes->size());
    // The format is told from the first byte, since the .img ending says nothing: PNG files begin
    // with 0x89 and JPEG files with 0xFF. Anything else becomes a failure and so a null picture.
    // The span only views bytes, so decoding has to finish within this function.
    auto image = (*bytes)[0] == 0x89 ? gfx::decodePNG(data)
                 : (*bytes)[0] == 0xFF ? gfx::decodeJPEG(data)
                                       : base::Result<gfx::ImageRef>(base::fail("not a picture"));
    return image ? *image : nullptr;
}

}  // namespace tessaline::NowPlayingScripts
