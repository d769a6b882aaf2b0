#include "publish/publish.h"

#include <system_error>

namespace kinloom {

// Placeholder until staged publishing lands: writes in place.
struct StagedSite::State {
  std::filesystem::path dir;
};

StagedSite::StagedSite(std::unique_ptr<State> state) : state_(std::move(state)) {}
StagedSite::StagedSite(StagedSite&&) noexcept = default;
StagedSite& StagedSite::operator=(StagedSite&&) noexcept = default;
StagedSite::~StagedSite() = default;

StagedSite StagedSite::Open(const std::filesystem::path& dir, bool /*force*/) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw PublishError{"cannot create " + dir.string() + ": " + ec.message()};
  auto state = std::make_unique<State>();
  state->dir = dir;
  return StagedSite(std::move(state));
}

const std::filesystem::path& StagedSite::pages_dir() const { return state_->dir; }

void StagedSite::Commit() {}

}  // namespace kinloom
