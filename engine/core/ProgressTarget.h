#pragma once
// What ProgressTo and ProgressFromTo act on: a node that shows a percentage (the bar progress timer
// of the nodes layer implements it).

namespace engine {

class ProgressTarget {
  public:
    virtual ~ProgressTarget() = default;
    // 0 to 100.
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

}  // namespace engine
