// Times the living decision on synthetic families of N people: gathering the
// relatives' births for everyone, deciding for everyone, and the words of
// each hidden person, as the privacy report would ask for them. Prints the
// best of the runs and what the gathering adds to the peak RSS.
//
//   living_evidence N [ordered|random|one-family] [runs]

#include "process/living_evidence.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace {

long PeakRssKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double Ms(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: living_evidence N [ordered|random|one-family] [runs]\n");
    return 2;
  }
  const std::size_t n = std::strtoul(argv[1], nullptr, 10);
  const std::string_view shape = argc > 2 ? argv[2] : "ordered";
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  std::mt19937_64 rng(1);
  // A third of the people undated; the others born over 320 years, later
  // positions later, as generations follow each other in a file.
  std::vector<kinloom::DayBounds> births(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (rng() % 3 == 0) continue;
    const kinloom::Jdn day = kinloom::JdnFromGregorian(
        1700 + static_cast<std::int64_t>(i * 320 / n), 1, 1 + static_cast<int>(rng() % 365));
    births[i] = {day, day};
  }
  kinloom::KinGraph g;
  const auto add_family = [&g](std::initializer_list<std::uint32_t> spouses,
                               const std::vector<std::uint32_t>& children) {
    g.spouse_first.push_back(static_cast<std::uint32_t>(g.spouses.size()));
    g.child_first.push_back(static_cast<std::uint32_t>(g.children.size()));
    g.spouses.insert(g.spouses.end(), spouses);
    g.children.insert(g.children.end(), children.begin(), children.end());
  };
  if (shape == "one-family") {
    std::vector<std::uint32_t> all(n);
    for (std::size_t i = 0; i < n; ++i) all[i] = static_cast<std::uint32_t>(i);
    add_family({}, all);
  } else {
    // Two spouses and three children a family; "random" scatters them over
    // the whole table, the worst case for the caches.
    const bool random = shape == "random";
    const auto pick = [&](std::size_t near) {
      return static_cast<std::uint32_t>(random ? rng() % n : near % n);
    };
    for (std::size_t f = 0; 3 * f + 3 <= n; ++f) {
      add_family({pick(2 * f), pick(2 * f + 1)},
                 {pick(3 * f + n / 10), pick(3 * f + 1 + n / 10), pick(3 * f + 2 + n / 10)});
    }
  }
  g.spouse_first.push_back(static_cast<std::uint32_t>(g.spouses.size()));
  g.child_first.push_back(static_cast<std::uint32_t>(g.children.size()));

  const kinloom::LivingClock clock = kinloom::MakeLivingClock(kinloom::JdnFromUnixTime(1798070400));
  const long rss_before = PeakRssKib();
  double gather = 1e300, decide = 1e300, words = 1e300;
  std::size_t hidden = 0, word_bytes = 0;
  std::vector<kinloom::DatedFact> facts;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<kinloom::RelativeEstimate> est =
        kinloom::EstimateBirthsFromRelatives(births, g);
    const auto t1 = std::chrono::steady_clock::now();
    hidden = 0;
    for (std::size_t i = 0; i < n; ++i) {
      facts.clear();
      if (births[i].Dated()) facts.push_back({births[i], kinloom::FactKind::kBirth});
      kinloom::PersonEvidence e;
      e.facts = facts;
      e.relatives = est[i];
      hidden += kinloom::DecideLiving(e, clock).Hidden() ? 1 : 0;
    }
    const auto t2 = std::chrono::steady_clock::now();
    word_bytes = 0;
    for (std::size_t i = 0; i < n; ++i) {
      facts.clear();
      if (births[i].Dated()) facts.push_back({births[i], kinloom::FactKind::kBirth});
      kinloom::PersonEvidence e;
      e.facts = facts;
      e.relatives = est[i];
      const kinloom::LivingDecision d = kinloom::DecideLiving(e, clock);
      if (d.Hidden()) {
        word_bytes += kinloom::DescribeLivingEvidence(e, d, clock, {births, {}}).size();
      }
    }
    const auto t3 = std::chrono::steady_clock::now();
    gather = std::min(gather, Ms(t0, t1));
    decide = std::min(decide, Ms(t1, t2));
    words = std::min(words, Ms(t2, t3));
  }
  std::printf(
      "%zu people, %.*s: gather %.1f ms, decide %.1f ms, words of %zu hidden %.1f ms"
      " (%zu bytes); peak RSS +%.1f MB (%.1f bytes a person)\n",
      n, static_cast<int>(shape.size()), shape.data(), gather, decide, hidden, words, word_bytes,
      (PeakRssKib() - rss_before) / 1024.0,
      n ? (PeakRssKib() - rss_before) * 1024.0 / static_cast<double>(n) : 0.0);
  return 0;
}
