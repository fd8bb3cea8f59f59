// YarnStrand (stand-in): the thread a yarn ball lays behind it once it has lost its tip. This
// stand-in keeps the bookkeeping the toy relies on (how much thread is out, how many points,
// reeling in) and draws nothing; the drawn thread replaces it. Owned by the yarn toy; main
// thread only.
#pragma once

#include <cmath>
#include <string>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class YarnStrand {
  public:
    YarnStrand(double x0, double k, std::string colorway, double scale, layers::Layer& into)
        : k_(k), lastX_(x0) {
        (void)colorway;
        (void)scale;
        (void)into;
    }

    // Lays thread from the last laid step towards x in whole steps of 1.5 k, at most 400.
    void lay(double x) {
        const double step = 1.5 * k_;
        for (int n = 0; n < 400 && std::fabs(x - lastX_) >= step; ++n) {
            lastX_ += x > lastX_ ? step : -step;
            laid += step;
            ++count;
        }
    }
    void setTail(double x, double lift) { (void)x, (void)lift; }
    void addCurls(double x, int n) { (void)x, count += 8 * n; }
    void dropPile(const gfx::ImageRef& image, const gfx::Rect& bounds, gfx::Point anchor,
                  gfx::Point position, double mirror) {
        (void)image, (void)bounds, (void)anchor, (void)position, (void)mirror;
    }
    void retract(double U) {
        (void)U;
        if (retractT < 0) retractT = 0;
    }
    void update(double dt) {
        if (retractT < 0 || done) return;
        retractT += dt;
        if (retractT >= 0.6) done = true;
    }
    void render(double baseY, const gfx::Rect& bounds) { (void)baseY, (void)bounds; }
    bool retracting() const { return retractT >= 0; }

    double laid = 0;
    int count = 1;
    bool done = false;
    double retractT = -1;

  private:
    double k_;
    double lastX_;
};

}  // namespace tessaline
