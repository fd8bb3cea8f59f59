// BarModel: the one settings-and-state model of the application. It holds every user setting
// (persisted to the user defaults under plain keys, restored once when the model is made) and
// the live state the sensors report, and turns both into what each bar frame needs. The
// application delegate owns the one instance; everything else borrows it. Main thread only.
//
// Every read of a tracked property registers interest with the platform's observation, so views
// and overlay controllers that evaluate something while tracking are told when an input
// changes. Assigning a persisted setting always writes its key (an equal value included) but is
// announced only when the value really changed; the change callbacks run after the write and
// before observers hear of the change. Changes in place (`mutateEffects`, `mutatePetPrefs`,
// `toggle`) are always announced.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/model/BannerStyle.h"
#include "main/model/BarDecor.h"
#include "main/model/BarGeometry.h"
#include "main/model/BarShape.h"
#include "main/model/Effect.h"
#include "main/model/FrameParams.h"
#include "main/model/GlassMode.h"
#include "main/model/MenuTextMode.h"
#include "main/model/Mode.h"
#include "main/model/MusicCommand.h"
#include "main/model/MusicInfo.h"
#include "main/model/PetKind.h"
#include "main/model/PetPrefs.h"
#include "main/model/PowerState.h"
#include "main/model/Preset.h"
#include "main/model/SceneDescription.h"
#include "main/model/TextZones.h"
#include "main/model/TodVariant.h"
#include "main/model/Tracked.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/base/WeakFactory.h"
#include "platform/gfx/Image.h"

namespace tessaline {

class BarModel {
  public:
    // Minutes between automatic theme changes.
    static constexpr double shuffleMinutes = 10;

    // Captures the standard user defaults and restores every setting from them.
    BarModel();
    ~BarModel();
    BarModel(const BarModel&) = delete;
    BarModel& operator=(const BarModel&) = delete;

    base::UserDefaults& defaults() const { return defaults_; }
    // A reference for holders that may outlive the model (the notch card's controller).
    base::WeakRef<BarModel> weakRef() const { return weak_.weak(); }

    // ---- Change callbacks (installed by the application delegate; assigning announces
    // nothing). Each runs only on a real change, after the key is written.
    std::function<void(Mode)> onModeChange;
    std::function<void(bool)> onHideIconsChange;
    std::function<void()> onMenuTextChange;
    // Sends a transport command to the player; unset, the panel's buttons do nothing.
    std::function<void(MusicCommand)> musicCommand;

    // ---- Persisted settings.
    bool enabled() const { return enabled_.get(); }
    void setEnabled(bool value);
    Mode mode() const { return mode_.get(); }
    void setMode(Mode value);
    Mode modeBeforeMusic() const { return modeBeforeMusic_.get(); }
    void setModeBeforeMusic(Mode value);
    const std::string& presetID() const { return presetID_.get(); }
    void setPresetID(std::string value);
    const EffectSet& effects() const { return effects_.get(); }
    void setEffects(EffectSet value);
    void mutateEffects(const std::function<void(EffectSet&)>& change);
    // Not stored: `off` at every launch.
    GlassMode glass() const { return glass_.get(); }
    void setGlass(GlassMode value);
    BarShape shape() const { return shape_.get(); }
    void setShape(BarShape value);
    double speed() const { return speed_.get(); }
    void setSpeed(double value);
    double intensity() const { return intensity_.get(); }
    void setIntensity(double value);
    bool autoContrast() const { return autoContrast_.get(); }
    void setAutoContrast(bool value);
    MenuTextMode menuText() const { return menuText_.get(); }
    void setMenuText(MenuTextMode value);
    bool pauseOnBattery() const { return pauseOnBattery_.get(); }
    void setPauseOnBattery(bool value);
    PetKind pet() const { return pet_.get(); }
    void setPet(PetKind value);
    const PetPrefs& petPrefs() const { return petPrefs_.get(); }
    void setPetPrefs(PetPrefs value);
    void mutatePetPrefs(const std::function<void(PetPrefs&)>& change);
    bool festive() const { return festive_.get(); }
    void setFestive(bool value);
    // Wall time (seconds since 1970) the season last turned on, or the model's creation.
    double festiveSince() const { return festiveSince_; }
    BarDecor decor() const { return decor_.get(); }
    void setDecor(BarDecor value);
    bool decorHugNotch() const { return decorHugNotch_.get(); }
    void setDecorHugNotch(bool value);
    bool bannerOn() const { return bannerOn_.get(); }
    void setBannerOn(bool value);
    const std::string& bannerText() const { return bannerText_.get(); }
    void setBannerText(std::string value);
    BannerStyle bannerStyle() const { return bannerStyle_.get(); }
    void setBannerStyle(BannerStyle value);
    const std::string& menuLogo() const { return menuLogo_.get(); }
    void setMenuLogo(std::string value);
    const std::vector<std::string>& claimedLogos() const { return claimedLogos_.get(); }
    void setClaimedLogos(std::vector<std::string> value);
    bool hideIcons() const { return hideIcons_.get(); }
    void setHideIcons(bool value);
    const std::string& musicPresetID() const { return musicPresetID_.get(); }
    void setMusicPresetID(std::string value);
    // Restored clamped to 0...1; assignments are stored as given.
    double musicSensitivity() const { return musicSensitivity_.get(); }
    void setMusicSensitivity(double value);
    TodVariant todVariant() const { return todVariant_.get(); }
    void setTodVariant(TodVariant value);
    bool shuffle() const { return shuffle_.get(); }
    void setShuffle(bool value);
    // Follows the login item's status at creation and at each refreshLaunchAtLogin();
    // assigning only stores the value.
    bool launchAtLogin() const { return launchAtLogin_.get(); }
    void setLaunchAtLoginValue(bool value);
    const std::vector<Preset>& customThemes() const { return customThemes_.get(); }
    void setCustomThemes(std::vector<Preset> value);

    // ---- Mode, theme choice and shuffle.
    Preset preset() const;
    Preset musicPreset() const;
    void select(const Preset& theme);
    void stepTheme(int step);
    void shuffleNow();
    void saveCustom(const Preset& theme);
    void deleteCustom(std::string_view id);
    void toggle(Effect effect);
    void setLaunchAtLogin(bool on);
    void refreshLaunchAtLogin();
    // Wall time of the start of the current shuffle interval.
    double lastShuffle() const { return lastShuffle_; }

    // ---- Music intake.
    const std::optional<MusicInfo>& music() const { return music_.get(); }
    void setMusic(std::optional<MusicInfo> info);
    int musicSilenceTick() const { return musicSilenceTick_.get(); }
    std::optional<double> musicSilentSince() const { return musicSilentSince_; }
    // The system's audio output is audible (written by the application delegate).
    bool audioOut() const { return audioOut_; }
    void setAudioOut(bool value) { audioOut_ = value; }
    bool musicShowing() const;
    Mode shownMode() const;
    bool wantsMusic() const;
    bool musicAudible() const;
    double musicGain() const;

    // ---- Season, fireworks, menu logos, banner.
    std::optional<double> fireworksStart() const { return fireworksStart_.get(); }
    std::optional<double> fireworksUntil() const { return fireworksUntil_.get(); }
    void launchFireworks(double seconds = 12);
    void stopFireworks();
    std::optional<double> fireworksAge() const;
    void claimLogo(const std::string& id);
    std::optional<std::string> menuLogoShown() const;
    std::string bannerTextTrimmed() const;

    // ---- Live state (not persisted).
    bool menuTextUnreadable() const { return menuTextUnreadable_.get(); }
    void setMenuTextUnreadable(bool v) { assignTracked(menuTextUnreadable_, v); }
    bool manualPause() const { return manualPause_.get(); }
    void setManualPause(bool v) { assignTracked(manualPause_, v); }
    std::optional<double> fpsOverride() const { return fpsOverride_.get(); }
    void setFpsOverride(std::optional<double> v) { assignTracked(fpsOverride_, v); }
    double renderScale() const { return renderScale_.get(); }
    void setRenderScale(double v) { assignTracked(renderScale_, v); }
    bool gpuComposite() const { return gpuComposite_.get(); }
    void setGpuComposite(bool v) { assignTracked(gpuComposite_, v); }
    bool lightText() const { return lightText_.get(); }
    void setLightText(bool v) { assignTracked(lightText_, v); }
    std::optional<bool> lightTextLeft() const { return lightTextLeft_.get(); }
    void setLightTextLeft(std::optional<bool> v) { assignTracked(lightTextLeft_, v); }
    bool onBattery() const { return onBattery_.get(); }
    bool lowPower() const { return lowPower_.get(); }
    std::optional<double> batteryLevel() const { return batteryLevel_.get(); }
    bool charging() const { return charging_.get(); }
    void apply(const PowerState& power);
    const std::optional<std::vector<RGB>>& wallpaperPalette() const {
        return wallpaperPalette_.get();
    }
    void setWallpaperPalette(std::optional<std::vector<RGB>> v) {
        assignTracked(wallpaperPalette_, std::move(v));
    }
    const std::shared_ptr<const gfx::Image>& wallpaperImage() const {
        return wallpaperImage_.get();
    }
    void setWallpaperImage(std::shared_ptr<const gfx::Image> v) {
        assignTracked(wallpaperImage_, std::move(v));
    }
    const std::optional<std::string>& wallpaperName() const { return wallpaperName_.get(); }
    void setWallpaperName(std::optional<std::string> v) {
        assignTracked(wallpaperName_, std::move(v));
    }
    bool wallpaperExact() const { return wallpaperExact_.get(); }
    void setWallpaperExact(bool v) { assignTracked(wallpaperExact_, v); }
    TextZones zones() const { return zones_.get(); }
    void setZones(TextZones v) { assignTracked(zones_, v); }
    const BarGeometry& geometry() const { return geometry_.get(); }
    void setGeometry(BarGeometry v) { assignTracked(geometry_, std::move(v)); }
    bool axTrusted() const { return axTrusted_.get(); }
    void setAxTrusted(bool v) { assignTracked(axTrusted_, v); }
    bool reduceMotion() const { return reduceMotion_.get(); }
    void setReduceMotion(bool v) { assignTracked(reduceMotion_, v); }
    bool reduceTransparency() const { return reduceTransparency_.get(); }
    void setReduceTransparency(bool v) { assignTracked(reduceTransparency_, v); }
    bool increaseContrast() const { return increaseContrast_.get(); }
    void setIncreaseContrast(bool v) { assignTracked(increaseContrast_, v); }
    bool panelOpening() const { return panelOpening_.get(); }
    void setPanelOpening(bool v) { assignTracked(panelOpening_, v); }
    bool userIdle() const { return userIdle_.get(); }
    void setUserIdle(bool v) { assignTracked(userIdle_, v); }
    bool panelOpen() const { return panelOpen_.get(); }
    void setPanelOpen(bool v);
    // The decoration actually shown: the garland stands in for none during the season.
    BarDecor decorShown() const;

    // ---- Frame rate, pause and power.
    double frameRate() const;
    bool isPaused() const;
    std::optional<std::string> pauseReason() const;
    double effectiveOpacity() const;

    // ---- Scene and frame parameters.
    SceneSpec scene() const;
    FrameParams frameParams(const BarGeometry& geometry,
                            const std::optional<gfx::Rect>& screenFrame) const;
    std::optional<Veil> veil(const std::vector<RGB>& palette) const;
    std::array<double, 3> beat(RenderStyle style) const;
    std::optional<double> beatStart(RenderStyle style) const;
    std::string themeKey() const;
    double effectiveRenderScale() const;

    // ---- Bar timer.
    std::optional<double> timerStart() const { return timerStart_.get(); }
    std::optional<double> timerFinishedAt() const { return timerFinishedAt_.get(); }
    double timerDuration() const { return timerDuration_.get(); }
    int timerTick() const { return timerTick_.get(); }
    void startTimer(double minutes);
    void checkTimer();
    void stopTimer();
    std::string timerRemainingText() const;
    // Whether the 1-second check timer exists (it does exactly while a timer runs).
    bool timerTicking() const { return tick_ != nullptr; }
    // Runs `fn(model)` later on the main queue unless the model is gone by then.
    void later(double delay, std::function<void(BarModel&)> fn);

  private:
    void restore();
    // Reads "effects"; false when the stored value holds something the set cannot carry.
    bool restoreEffects();
    void restoreSettings();
    void restoreClaimedLogos();
    void retireSparkles(bool effectsWhole);
    void adoptCustomThemes(std::vector<Preset> themes, std::size_t stored);
    void checkThemeID();
    void checkMusicThemeID();
    void shuffleChanged();
    void shuffleTick();
    void write(const char* key, base::Value value);
    void writeEffects(const EffectSet& effects);
    void writePetPrefs(const PetPrefs& prefs);

    base::UserDefaults& defaults_;
    // Held weakly by timers and delayed tasks, so a released model stops them.
    base::WeakFactory<BarModel> weak_{this};

    Tracked<bool> enabled_{true};
    Tracked<Mode> mode_{Mode::theme};
    Tracked<Mode> modeBeforeMusic_{Mode::theme};
    std::optional<double> musicSilentSince_;
    Tracked<int> musicSilenceTick_{0};

    Tracked<std::string> presetID_;
    Tracked<EffectSet> effects_;
    Tracked<GlassMode> glass_{GlassMode::off};
    Tracked<BarShape> shape_{BarShape::full};
    Tracked<double> speed_{1.0};
    Tracked<double> intensity_{0.9};
    Tracked<bool> autoContrast_{true};
    Tracked<bool> menuTextUnreadable_{false};
    Tracked<MenuTextMode> menuText_{MenuTextMode::automatic};
    Tracked<bool> pauseOnBattery_{true};
    Tracked<bool> manualPause_{false};
    Tracked<PetKind> pet_{PetKind::off};
    Tracked<PetPrefs> petPrefs_;
    Tracked<bool> festive_{false};
    double festiveSince_ = 0;
    Tracked<BarDecor> decor_{BarDecor::none};
    Tracked<bool> decorHugNotch_{true};
    Tracked<bool> bannerOn_{false};
    Tracked<std::string> bannerText_;
    Tracked<BannerStyle> bannerStyle_{BannerStyle::neon};
    Tracked<std::string> menuLogo_;
    Tracked<std::vector<std::string>> claimedLogos_;
    Tracked<std::optional<double>> fireworksStart_;
    Tracked<std::optional<double>> fireworksUntil_;
    Tracked<bool> hideIcons_{false};
    Tracked<std::string> musicPresetID_;
    Tracked<double> musicSensitivity_{0.5};
    bool audioOut_ = true;
    Tracked<TodVariant> todVariant_{TodVariant::valley};
    Tracked<bool> shuffle_{false};
    base::TimerHandle shuffleTimer_;
    double lastShuffle_ = 0;
    Tracked<bool> launchAtLogin_{false};
    Tracked<std::vector<Preset>> customThemes_;

    Tracked<std::optional<double>> fpsOverride_;
    Tracked<double> renderScale_{1.5};
    Tracked<bool> gpuComposite_{false};
    Tracked<bool> lightText_{true};
    Tracked<std::optional<bool>> lightTextLeft_;
    Tracked<bool> onBattery_{false};
    Tracked<bool> lowPower_{false};
    Tracked<std::optional<double>> batteryLevel_;
    Tracked<bool> charging_{false};
    Tracked<std::optional<MusicInfo>> music_;
    Tracked<std::optional<std::vector<RGB>>> wallpaperPalette_;
    Tracked<std::shared_ptr<const gfx::Image>> wallpaperImage_;
    Tracked<std::optional<std::string>> wallpaperName_;
    Tracked<bool> wallpaperExact_{true};
    Tracked<std::optional<double>> timerStart_;
    Tracked<std::optional<double>> timerFinishedAt_;
    Tracked<TextZones> zones_{TextZones::standard()};
    Tracked<BarGeometry> geometry_;
    Tracked<bool> axTrusted_{false};
    Tracked<bool> reduceMotion_{false};
    Tracked<bool> reduceTransparency_{false};
    Tracked<bool> increaseContrast_{false};
    Tracked<double> timerDuration_{0};
    base::TimerHandle tick_;
    Tracked<bool> panelOpening_{false};
    Tracked<bool> userIdle_{false};
    Tracked<bool> panelOpen_{false};
    Tracked<int> timerTick_{0};

    // The restore could not read the stored custom themes completely and left them in place;
    // the first later save sets them aside under "customThemes.unreadable" before replacing them.
    // While set at launch, a stored theme choice that may name an unread theme is not rewritten.
    bool customThemesKept_ = false;
};

}  // namespace tessaline
