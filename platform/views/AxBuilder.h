// Internal: the walk that builds the accessibility tree from nodes. Elements add what they are
// (add), or let their children speak (visit), or gather their children's elements to combine
// or contain them (collect). Main thread only.
#pragma once

#include <vector>

#include "platform/views/Accessibility.h"

namespace views {

class Node;

class AxBuilder {
  public:
    void visit(const Node& node);
    void add(AxElement e) { out_.push_back(std::move(e)); }
    // The elements `node`'s children produce, without adding them.
    std::vector<AxElement> collect(const Node& node);
    // The elements one node produces, without adding them.
    std::vector<AxElement> collectSelf(const Node& node);
    std::vector<AxElement>& elements() { return out_; }

  private:
    std::vector<AxElement> out_;
};

// Labels of text under a node joined with ", " (buttons are labelled by their text).
std::string combinedLabel(const std::vector<AxElement>& elements);

}  // namespace views
