// PetBrain: the mind of the one pet that lives on a screen's menu bar. The stage of that screen
// creates it with the pet's sprite when a pet kind is configured, keeps it while the kind stays
// and calls update(dt, env) on every frame of its clock. Everything the pet does is a queue of
// small steps (PetStep) run one at a time; behaviours clear the queue with interrupt() and
// append their sequence with add(), which inserts the posture changes (sitting down, lying
// down, standing up, taking off, landing) each clip needs. The brain keeps the pet inside the
// free stretches of the bar ("zones"), brings it back when it got stuck invisible or outside
// them, follows the user's drag and drop, reacts to the cursor and to music, shows periodic
// emotes and, when idle, schedules events and ambient life.
//
// Owned by the stage; main thread only. Time is the brain's own clock (the sum of the frame
// durations it was given); randomness comes from the `random` source given at construction,
// the local date from `calendar`.
// Closures the brain stores (queued acts, the pending reaction, frame cues) live inside the
// brain and may capture it; a closure handed elsewhere must hold the brain weakly.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/model/PetKind.h"
#include "main/pet/PetCalendar.h"
#include "main/pet/PetExtrasStandIn.h"
#include "main/pet/PetLetters.h"
#include "main/pet/PetStep.h"
#include "main/pet/PetToy.h"
#include "main/pet/PetWords.h"
#include "main/stage/DucklingSquad.h"
#include "main/stage/PetBody.h"
#include "main/stage/PetEnv.h"
#include "main/stage/PetPostures.h"
#include "main/stage/PetSensors.h"
#include "platform/base/WeakFactory.h"
#include "platform/gfx/Geometry.h"

namespace tessaline {

class PetBrain {
  public:
    using Range = BarGeometry::Range;
    // Uniform random numbers in [0, 1).
    using Random = std::function<double()>;

    // What drives the pet this frame.
    enum class Mode { ambient, busy, drag, fall, car };

    // The door passage in progress: going in at x, coming out at x from brain time t, or none.
    struct Gate {
        enum class Kind { none, intake, outlet };
        Kind kind = Kind::none;
        double x = 0;
        double t = 0;

        static Gate intake(double x) { return {.kind = Kind::intake, .x = x}; }
        static Gate outlet(double x, double t) { return {.kind = Kind::outlet, .x = x, .t = t}; }
        friend bool operator==(const Gate& a, const Gate& b) {
            if (a.kind != b.kind) return false;
            if (a.kind == Kind::none) return true;
            return a.x == b.x && (a.kind == Kind::intake || a.t == b.t);
        }
    };

    // An action run once when a played clip reaches a frame.
    struct Cue {
        std::string clip;
        int frame = 0;
        bool fired = false;
        std::function<void()> action;
    };

    // The last puff-cloud request: a new sequence number asks the stage for a new cloud.
    struct Puff {
        int seq = 0;
        double x = 0;
        double width = 0;
    };

    struct ToyPlay {
        double start = 0;
        int round = 0;
    };

    // The take-off and landing clips of a flying kind and its airborne clips.
    struct AirLift {
        std::string up;
        std::string down;
        std::set<std::string> clips;
    };

    // Chase distances at reference size: run above `run`, walk below `walk`.
    struct ChaseGaits {
        double run = 45;
        double walk = 25;
    };

    // Places the body in the middle of the widest zone (the bar's middle without zones), plays
    // "idle" and draws the first event time. Without `random` a generator seeded from the
    // system is used.
    PetBrain(std::shared_ptr<PetBody> body, PetKind kind, PetEnv env, Random random = {});
    ~PetBrain();
    PetBrain(const PetBrain&) = delete;
    PetBrain& operator=(const PetBrain&) = delete;

    // One frame of dt seconds (the stage caps it at 0.1) in the given environment.
    void update(double dt, const PetEnv& env);

    // ---- the step queue ----
    // Plans the posture the step needs and appends it.
    void add(PetStep step);
    // Clears what the pet does and runs `then`; held back until a posture change or turn ends,
    // and dropped while the pet is dragged, falls, drives or is in its door.
    void interrupt(std::function<void()> then);
    // Runs `action` once when `clip`, played by a play step, reaches `frame`.
    void cue(std::string clip, int frame, std::function<void()> action);
    void endToyPlay();
    // Appends the posture changes from the planned posture to `target`.
    void go(PetPosture target);
    // The posture a clip needs; none when any will do.
    std::optional<PetPosture> requiredPosture(const std::string& clip) const;

    // ---- zones ----
    std::optional<Range> zoneOf(double x) const;
    std::optional<Range> usable(const Range& zone) const;
    double clampToZones(double x) const;
    std::string gait(double from, double to, double far = 130) const;
    std::optional<Range> currentZone() const;
    bool hasRoom() const;

    // ---- derived values ----
    double now() const { return clock; }
    double tk() const { return body->s / 0.4884; }
    double halfW() const;
    const std::optional<AirLift>& airLift() const { return airLift_; }
    ChaseGaits chaseGaits() const;
    bool heavyStep() const;
    bool idleChain() const { return !cur && queue.empty(); }
    bool sleeping() const;
    bool midPassage() const;
    bool canGrab() const;
    std::string debugState() const;
    // Grows by one whenever a step becomes current or is cleared: the mark of a queue that
    // moves on, for watchdogs.
    std::uint64_t stepSerial() const { return curSerial_; }
    static std::string modeName(Mode mode);
    static bool isTransition(const std::string& clip);
    // Santa, the fox, the dragon, Rumpelstiltskin, Krampus, the robot and the alien.
    static bool extraKind(PetKind kind);

    // ---- what the stage and the other behaviours call ----
    // Puts the pet's own toy on the bar and starts the play; false when not now.
    bool startToy(bool forced);
    // Queues one dance of about `seconds` from the kind's repertoire.
    void danceSteps(double seconds);
    // The user picks the pet up, moves it (its grab point follows `point`, base line `baseY`,
    // never below `minLift`) and lets it go.
    void beginDrag();
    void dragTo(gfx::Point point, double baseY, double minLift);
    void drop();
    void click();
    // The notch card's pet view: "play" sends the pet after a point beside itself, a stroke
    // gets the click's answer; a sleeping pet wakes first.
    void peekPet(bool play);
    // A notification banner appeared.
    void startle();
    // The stage reports the banner's text and its inked x range after every layout.
    void bannerChanged(const std::string& text, std::optional<Range> ink);
    // Turns an event name into steps; false for a name it does not know or cannot do now.
    bool build(const std::string& name);
    void lettersStop(const std::string& reason);

    // ---- the letters games (PetLetterGames, PetLetterControl, PetLetterMoves, PetLetterDev) ----
    // Queues the named game where its plan puts it; false, with a log line, when there is none.
    bool lettersBuild(const std::string& name);
    // The last step of every game: ends it and stamps `letters.lastAt`.
    void lettersEnd();
    // Holds the banner in front of the pet (the peek) or puts it back.
    void lettersTextZ(bool on);
    // Each letter the tiptoeing pet's leading point passes hops.
    void lettersTiptoeStep(BannerLayer& banner);
    // After the ducklings moved: the ones following the duck along the text bonk letters.
    void lettersAfterSquad(DucklingSquad* squad);
    // The capybara lies down at x beside the end `side` of the text and the letters lean on it.
    void lettersLean(double x, double side);
    // Developer builds: a "glyph…" command (see PetLetterDev.cpp).
    void lettersDev(const std::string& command);
    double swatReach() const;
    double whipReach() const;
    int swatFrame() const;
    // The games' sequences (each queued where its plan puts it) and the actions they share.
    void lettersApproach(double start);
    void lettersSwat(double x, double dir, int glyph);
    void lettersPeek(double from, double mid, double to, double dir);
    void lettersBonk(double from, double to, double dir);
    void lettersTap(double x, double dir);
    void lettersSneeze(double x, double dir, int glyph);
    void lettersTiptoe(double from, double to, double dir);
    void lettersWhip(double x, double dir, int glyph);
    void lettersTapStrike(const std::string& clip, double dir, double k, bool sparkle);
    void lettersTiptoeStart(double to, double dir);
    void lettersReturn(int glyph, double k);
    void lettersSparkle(int glyph);
    void lettersGameCommand(const std::string& command, const std::string& game,
                            std::optional<int> variant);
    void lettersNear();
    void lettersLog();
    void lettersWave();


    // The user let go of the toy they held (or poked it): the pet may join in.
    void toyReact();

    // ---- the capybara's yuzu game (PetYuzuGame) ----
    // The yuzu's centre on the capybara's head (x, height above the baseline) and its tilt in
    // radians at a frame of a clip; none when the clip has no place for it.
    struct HeadPoint {
        double x = 0;
        double y = 0;
        double tilt = 0;
    };
    std::optional<HeadPoint> headPoint(const std::string& clip, int frame) const;
    bool yuzuStart(bool forced, const Range& zone);
    void yuzuRound();
    void yuzuNudge(bool toss);
    // Once per stage frame after the brain and the ducklings moved: the yuzu rides the head.
    void toyFollowHead();
    void yuzuCarry(bool afterToss);
    void yuzuEndCarry();
    void yuzuAfterDrop();
    void yuzuEat();
    void yuzuTick(PetToy& yuzu);

    // ---- developer commands (PetDev) ----
    // One command of the developer control; a text it does not know starts the event so named.
    void dev(const std::string& command);
    // The toy and dandelion commands; true when the text is one of them.
    bool toyDev(const std::string& command);

    // ---- watching over the toy (PetToySupervise, PetToyRounds) ----
    // The user clicked the toy without dragging it, the cursor at x.
    void toyPoked(double x);
    // The nearest x inside a free zone shrunk by 0.45 half widths; x itself without one.
    double toyClamp(double x) const;
    // " | toy " and the toy's own state for the developer line; empty without a toy.
    std::string toyDebug() const;
    // Developer: kicks the toy under the notch, to stop there or to go through.
    void toyToNotch(bool through);
    // Sends a toy lost under the notch lo…hi back out on the nearer side that has a zone.
    void toyRollBack(PetToy& lost, const Range& notch);
    // The cat's rounds with its toy, the end of the game, and sending an idle toy off the bar.
    void toyRound();
    void toyStrike(bool swat);
    void toyAfterStrike(bool swat);
    void toyFinale();
    void toyFarewell();
    // The cat's yarn: a pounce landing on the thread, the tangled scene, the search for a ball
    // lost under the notch (the yarn game's own file); the tangle is true when it queued the
    // tangled scene.
    void yarnPounced(double x, bool hit);
    bool yarnTangle();
    void yarnSearch(PetToy& lost, const Range& notch);
    // The ducks' dandelion every frame and under the user's click (its game's own file).
    void dandelionTick(PetToy& current);
    void dandelionPoked(PetToy& current, double x);

    // ---- the ducks' dandelion game (PetDuckGame) ----
    // Duckling i's aim: where to stand and which x to face; none to follow the mother.
    std::optional<DucklingSquad::Steer> duckAim(int i) const;
    // The squad's steering function: this brain's duckAim while the brain lives.
    std::function<std::optional<DucklingSquad::Steer>(int)> duckSteer();
    // The action of duckling i's hop cue at the flying head; the brain and the squad are held
    // weakly.
    static std::function<void()> duckHops(base::WeakRef<PetBrain> brain,
                                          std::weak_ptr<DucklingSquad> squad, int i, double k);
    // One round of the mother following the flying head (or flapping it back); the rounds go
    // on while it flies.
    void dandFollow();
    // The dandelion pops: by duckling `by`, or blown from a click at `fromX`.
    void dandPop(std::optional<int> by, std::optional<double> fromX);
    // The ducks see the head off where it left the bar at `edge`.
    void dandFarewell(double edge, double k);
    // The dandelion of the brain's toy while that toy is out; null otherwise.
    PetDandelion* liveDand() const;

    // ---- events ----
    // Starts the named event, or one drawn from the kind's menu (the lunch hour and the Friday
    // dance first), at once when `now`; true when the builder took it.
    bool startEvent(const std::optional<std::string>& name, bool now = false);
    // The kind's event menu now, in draw order, letters games included, without the lively
    // events under Reduce Motion.
    using Menu = std::vector<std::pair<std::string, double>>;
    Menu eventMenu() const;
    // The letters games of the kind that may be played now.
    Menu lettersMenu() const;
    // Whether a letters game may be offered at all now (banner, pet, user and cursor).
    bool lettersOffered() const;

    // ---- ambient life and reactions ----
    // Queues at most one activity of the pet's ordinary life.
    void ambient();
    void hoverReaction(bool right);
    void cursorReaction(double x);
    void cpuReaction();
    void reactToAlert();

    // ---- arrivals and doors ----
    PetDoorStyle doorStyle() const;
    // The size in points of the pet's door of that style, from the pet's height and the bar's.
    gfx::Size doorSize(PetDoorStyle style) const;
    std::optional<double> doorSpot(PetDoorStyle style, const Range& zone, double dir) const;
    void enterByDoor(double at, double out, bool same);
    void enterFromNotch(const Range& zone, double out, const Range& notch);
    void appearInPlace(double x);
    void doorVanish();
    void doorDone();
    bool isNotchEdge(const Range& zone, double dir) const;
    void wakeUp();
    bool lettersStepAside();
    void requestPuff(double x, double width);

    // ---- reading the banner ----
    // Walks up to the letters of `ink`, looks at them and reacts to the text.
    void readBanner(const std::string& text, Range ink);
    // Queues the reaction to what a text is about.
    void wordReaction(const std::string& text);

    // ---- travel, letters games and the extra characters (their full forms live with them) ----
    bool toyAllowed() const;
    struct NotchSide {
        Range zone;
        double out = 0;
        Range notch;
    };
    std::optional<NotchSide> notchSide() const;
    bool notchVisit();
    // The short hide under the notch of the "hide" event: in on the zone's side `out` (the
    // direction from the zone to the notch), out on the far side now and then.
    void notchHide(const Range& zone, double out, const Range& notch);
    // Out from under the notch at `from`, walking on to `to`.
    void notchComeOut(double from, double to, bool faceRight);
    void notchExitFlourish();
    bool portalHop(double to);
    void tunnel(double to, const Range& notch);
    // The capybara's car ride along its zone; false, with nothing changed, when it does not fit.
    bool carEvent();
    // Walks inward first when `clip` would reach beyond the ends of the pet's zone.
    void makeRoom(const std::string& clip);
    void doorAppear(PetDoorStyle style, double x, double out);
    // Into the pet's door at `at` (out: the direction from the pet to the door); leaves the pet
    // hidden in its door with the door shut and still shown.
    void exitByDoor(double at, double out);
    // A puff cloud at the pet's feet.
    void trioPuff();
    double underNotch(const Range& notch, double side) const;
    std::string doorOutClip(PetDoorStyle style) const;
    using LettersPlan = tessaline::LettersPlan;
    std::string doorDiveClip(PetDoorStyle style) const;
    // The extra characters' own ways under the notch and out again.
    void duoNotchEntry(double inX);
    void robotNotchEntry(double inX);
    void alienNotchEntry(double inX);
    void duoNotchExit();
    void robotNotchExit();
    void alienNotchExit();
    std::optional<LettersPlan> lettersPlan(const std::string& game) const;
    bool lettersLeanAfterRead();
    // The extra characters' shared helpers: `clip` when the atlas has it, else `fallback`;
    // `action` run at the clip's strike frame (nothing without the clip); the forward distance
    // from the anchor to the clip's strike point, `fallback` × tk without a usable one.
    std::string pick(const std::string& clip, const std::string& fallback) const;
    void onHit(const std::string& clip, std::function<void()> action);
    double reach(const std::string& clip, double fallback) const;
    // Plays the clip once. A looping clip (the "idle" standing in for a missing "blink") plays
    // for one pass of its frames, since a play step of a looping clip would never end.
    void playOnce(const std::string& clip);
    // The extra characters' idle gesture, cursor reaction and event menu: Santa, the fox and
    // the dragon answer themselves, the others go to their own (duo, robot, alien).
    Menu trioMenu(double zoneW) const;
    void trioFidget();
    void trioCursor(double x);
    // Rumpelstiltskin's and Krampus's idle gesture, cursor reaction and event menu (empty for
    // other kinds), and the hush that the word reactions and letters games share.
    void duoFidget();
    void duoCursor(double x);
    Menu duoMenu(double zoneW) const;
    void duoShh();
    // How far forward the fox's pounce carries it, in points.
    double foxPounceReach() const;
    void duoHover(bool right);
    void robotHover(bool right);
    void alienHover(bool right);
    void duoWake();
    void robotWake();
    void alienWake();
    void duoWord(const std::string& category);
    void robotWord(const std::string& category);
    void alienWord(const std::string& category);
    void duoWordAll(const std::string& topic);
    void robotWordAll();
    void alienWordAll();
    // Santa's coats: none (his red one), then every skin his atlas names; read afresh each
    // time. santaSwapCoat() puts on another one, when he has two or more.
    std::vector<std::optional<std::string>> santaSkins() const;
    void santaSwapCoat();
    // The extra characters' events, lunches and dashes; each builder hands a name it does not
    // know to the next (trio, duo, robot, alien), the alien's answer being final.
    bool trioBuild(const std::string& name);
    bool duoBuild(const std::string& name);
    bool robotBuild(const std::string& name);
    bool alienBuild(const std::string& name);
    bool robotZoomies();
    bool alienZoomies();
    void duoLunch();
    void robotLunch();
    void alienLunch();
    // The robot's and the alien's own gestures, cursor reactions, menus, cheers and flights.
    void robotFidget();
    void robotCursor(double x);
    Menu robotMenu(double zoneW) const;
    void robotBeep();
    void robotHoverHop(double seconds);
    void alienFidget();
    void alienCursor(double x);
    Menu alienMenu(double zoneW) const;
    void alienBoop();
    void alienSaucer(double seconds);
    // The saucer beams an icon up and down; a 2 s hover without the beam's clips.
    void alienAbduct();

    // ---- state (the other behaviours read and write it directly) ----
    std::shared_ptr<PetBody> body;
    PetSpecies sp;
    PetEnv env;
    PetSensors sensors;
    std::function<void(const std::string&, gfx::Point)> onEmote;
    std::function<void(const std::string&)> onEffect;
    std::function<void(bool show, double x, bool facingRight)> onProp;
    std::deque<PetStep> queue;
    std::optional<PetStep> cur;
    double curT = 0;
    PetPosture posture = PetPosture::stand;
    PetPosture planned = PetPosture::stand;
    std::function<void()> pending;
    Mode mode = Mode::ambient;
    bool hidden = false;
    double clock = 0;
    double nextEvent = 0;
    std::vector<std::string> lastEvents;
    double reactCooldown = 0;
    std::optional<double> hoverSince;
    std::optional<double> lastCursorX;
    double cursorMovedAt = -100;
    double fallV = 0;
    bool wasIdle = false;
    double lastPeriodic = 0;
    long long lunchDay = -1;
    int fridayWeek = -1;
    bool musicWas = false;
    std::function<void()> squadHop;
    std::function<void()> squadTumble;
    int squadSize = 0;
    std::weak_ptr<DucklingSquad> squad;
    std::function<void(double from, double to, double seconds, bool heavy)> onNotchRun;
    double lastNotchVisit = -110;
    std::optional<double> hiddenSince;
    bool noRoomLogged = false;
    double lastPortalHop = -70;
    double lastNapEnd = -1000;
    PetDoorState door;
    Gate gate;
    int gateID = 0;
    bool inDoor = false;
    Puff puff;
    double fadeTarget = 1.0;
    double fadeDur = 0.4;
    std::shared_ptr<PetToy> toy;
    double toyScale = 2.0;
    std::vector<Cue> cues;
    std::optional<double> chaseUntil;
    std::optional<ToyPlay> toyPlay;
    double lastToyEnd = -10000;
    std::vector<double> toyTimes;
    double toyGap = 0;
    bool strikeHit = false;
    double lastToyReact = -10;
    int yuzuFall = 0;
    bool forceZen = false;
    // The local date now: hour, minute, day, week and weekday.
    std::function<PetDate()> calendar = petDateNow;
    std::string lastHeadClip;
    PetLetters letters;
    std::unique_ptr<RobotFace> robotFace;
    std::unique_ptr<AlienBeam> alienBeam;
    std::optional<Range> bannerInk;
    std::string bannerText;
    struct ReadPending {
        std::string text;
        double since = 0;
    };
    std::optional<ReadPending> readPending;
    double lastRead = -100;
    std::map<std::string, double> recentReads;
    std::string lastDance;
    int alertCount = 0;
    double lastAlert = -100;
    double alertReactAt = -100;
    bool alertPending = false;

    // A uniform draw in [0, 1) from the brain's random source.
    double u();
    double uniform(double low, double high) { return low + (high - low) * u(); }

  private:
    // Starting and running steps.
    void begin(PetStep step);
    void beginWalk(const PetStep::Walk& walk, PetStep step);
    void beginChase(const PetStep::Chase& chase, PetStep step);
    void runSteps(double dt);
    int beginQueued(int budget);
    bool advanceCurrent(double dt);
    bool advancePlay(const PetStep::Play& play, double dt);
    bool advanceMove(double target, double dt, bool absoluteSpeed);
    bool advanceFace(const PetStep::Face& face, double dt);
    bool advanceChase(const PetStep::Chase& chase, double dt);
    bool onePassDone() const;
    void testCues();
    void dropCuesOf(const std::string& clip);
    void runPending();
    void clearChain();
    void setCurrent(std::optional<PetStep> step);

    // The frame's sections, in order.
    void toyTick(double dt);
    void toyGameTick(PetToy& current, double limit);
    // Whether the pet may see off a toy left alone: idle, awake, on show, out of its door and
    // less than 150 pt from it. Otherwise the toy only fades when left longer.
    bool nearAndFreeFor(const PetToy& current) const;
    void lettersTick(double dt);
    void lettersSpawnCheck(const BannerLayer& banner);
    bool roomCheck();
    void visibilityWatch();
    void fallTick(double dt);
    void bookkeeping(double dt);
    bool relocate();
    void squeeze();
    void checkTriggers();
    bool cursorTrigger();
    void periodicEmotes();
    void doorAndOpacity(double dt);
    void endOfChain();

    // The named events' own scenes.
    bool buildOwn(const std::string& name);
    bool buildKindEvent(const std::string& name);
    bool hideEvent();
    bool zoomiesEvent();
    void lunchEvent();
    void birdNotes();
    // The click's answer: the kind's click clip, a heart and the ducklings' hop.
    void clickReaction();

    // The behaviours' entry points used by the frame (their full forms live with the
    // behaviours).
    bool lettersAvoid(double x) const;

    // Notch visits: the kind's dive under the notch, its time there and whether its run under
    // the notch is the heavy one.
    void notchEntry(double standX, double inX, double out);
    double notchHideTime(const Range& notch) const;
    bool heavyKind() const;
    // The car ride's places, and the ride's steps.
    struct CarPlan;
    void carRide(const CarPlan& plan);
    void carBack(const CarPlan& plan);

    // The toy games.
    bool toyHook(PetToy& current);
    bool dandelionStart(bool forced, const Range& zone);
    std::optional<double> dandSpot(bool forced, const Range& zone);
    void dandFound(const std::weak_ptr<PetToy>& toy);
    void dandPluck(const std::weak_ptr<PetToy>& toy);
    void dandFlap(const std::weak_ptr<PetToy>& toy);
    std::optional<DucklingSquad::Steer> popAim(const PetDandelion& d, int i) const;
    PetDandelion* dandIn(const std::weak_ptr<PetToy>& toy) const;
    void recordToyGame();
    void endToyGame();
    void dandelionPopTick(PetDandelion& d, DucklingSquad* squad);
    bool trioToyStart(bool forced, const Range& zone);
    void trioToyTick(PetToy& current);
    // The extra characters' toy games: the common end of every strike, the finale and the
    // farewell of an abandoned toy, and each character's own round and finale.
    void afterStrike();
    void trioToyFinale();
    void trioFarewell();
    void santaRound(PetToy& toy);
    void foxRound(PetToy& toy);
    void dragonRound(PetToy& toy);
    void rumpelRound(PetToy& toy);
    void krampusRound(PetToy& toy);
    void duoToyFinale(PetToy& toy);
    void duoSpin(double seconds);
    void duoGoldTicks(double seconds);
    void robotRound(PetToy& toy);
    void robotToyFinale(PetToy& toy);
    void alienRound(PetToy& toy);
    void alienToyFinale(PetToy& toy);

    // What the wheel, bell, nut and orb rounds share (PetToyRoundKit.cpp): the brain's
    // toy while it is on the bar; a chase target `d` points before it on the pet's own side
    // (clamped by toyClamp, or by clampToZones when `zones`), none once it is gone; the strike
    // set-up act (the game ends without a toy; otherwise strikeHit false, face the toy, `hit`
    // at the strike frame of `hitClip`, one pass of `clip`, afterStrike); whether the toy lies
    // on the bar within `slack` of the point `reach` in front of the anchor; and the rest after
    // a finale: a nap of `low`…`high` s when sleep is allowed and the atlas has it, else a loaf.
    PetToy* roundToy() const;
    std::function<std::optional<double>()> roundApproach(double d, bool zones);
    void roundStrike(const std::string& hitClip, const std::string& clip,
                     std::function<void()> hit);
    bool roundReaches(double reach, double slack) const;
    void roundRest(double low, double high, double loaf);
    // The tests of those rounds queue one round, one finale or one spin's gold by itself.
    friend struct ToyRoundProbe;

    void yarnGreet(bool right);
    void yarnRekindle(bool right);
    bool startYarn(bool forced, const Range& zone);
    void placeNewYarn(PetToy& yarn, const Range& zone);
    void trioToyRound();
    void yuzuOpening(bool onBar, bool right);
    void nosePush(bool toss);
    void yuzuMeetsHead(const HeadPoint& head, const std::string& clip);
    void shakeOff(double back, double up);
    void yuzuBite();
    // The developer's notch commands: "notchvisit", "tunnel", "notchhide".
    void devNotch(const std::string& command);

    // Krampus's bell and one stomp, with the jingle and the dust at their strike frames.
    void duoRing();
    void duoStomp();
    void emoteAtHead(const std::string& name);
    void effect(const std::string& name);
    void pickNextEvent();
    std::optional<std::string> calendarEvent();
    std::optional<std::string> drawEvent(const Menu& menu);
    void rememberEvent(const std::string& name);
    bool nap();
    bool systemReaction();
    bool ambientPortalHop();
    bool ambientWalk();
    std::vector<Range> usableStretches() const;
    const Range& pickOne(const std::vector<Range>& stretches);
    void fidget();
    void wordSteps(PetTopic topic);
    void kindWordSteps(PetTopic topic);

    // ---- Santa's gift, the fox's wind-up mouse and the dragon's gem (PetTrioToyStart,
    // PetTrioToyRounds, PetTrioToyEnd) ----
    // One strike of a toy round: the clip whose strike frame runs `action` (handed the pet's x
    // and facing at the moment the cue is set), the clip played, and the steps before the cue
    // and after the play.
    struct TrioStrike {
        std::string cue;
        std::string clip;
        std::vector<PetStep> before;
        std::vector<PetStep> after;
        std::function<void(double x0, double f0)> action;
    };
    // A new toy's place and speed: dropped from the sky beside the pet, or rolling in from the
    // nearer zone end that is neither too near nor too far.
    void trioToyPlace(PetToy& made, const Range& zone);
    // The opening of a game of `least` + one of `spread` rounds, the pet turned to the `right`;
    // a `fresh` toy gets a short wait and its kind's own reaction, else a start.
    void trioGreet(int least, int spread, bool right, bool fresh);
    // Up to the toy's side, `offset` from it; with `lead` toward where a running mouse will be
    // in a second.
    void trioToyChase(double offset, double within, double timeout, bool lead = false);
    // The strike act: turns to the toy and strikes it, or ends the game when it is gone.
    void trioStrike(TrioStrike strike);
    // The gift's, the mouse's and the gem's finale once the pet stands beside the toy.
    void trioSettle();
    void trioRest();
    // The gift opens with confetti and snow, on the staff's strike.
    void giftOpen();

    Random random_;
    // Grows whenever the current step is set or cleared.
    std::uint64_t curSerial_ = 0;
    std::optional<AirLift> airLift_;
    // For the work the brain hands to the main queue: it does nothing once the brain is gone.
    base::WeakFactory<PetBrain> weak_{this};
};

}  // namespace tessaline
