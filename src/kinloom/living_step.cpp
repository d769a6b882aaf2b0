/*
 * Decides who is hidden for privacy in a batch run. LivingChoiceOf turns the parsed options into a
 * LivingChoice, and EvidencedLiving passes that and the records to DecideLivingFromRecords, which
 * may write the report as it goes. The outcome is then adjusted to the chosen display mode before
 * it is returned.
 */
#include "kinloom/living_step.h"

#include <fstream>
#include <ostream>

#include "diag/warnings.h"
#include "kinloom/console.h"
#include "kinloom/options.h"
#include "kinloom/pipeline.h"
#include "process/living_records.h"
#include "utils/fatal.h"
#include "utils/strings.h"

namespace kinloom {

LivingChoice LivingChoiceOf(const BatchOptions& o, std::int64_t today_unix) {
  LivingChoice c;
  // Text other than "show" or "names" means hide, the strictest mode.
  c.shown = o.living == "show"    ? LivingShown::kShow
            : o.living == "names" ? LivingShown::kNames
                                  : LivingShown::kHide;
  c.today = JdnFromUnixTime(today_unix);
  // The option parser caps the age at 9999, so the cast loses nothing.
  c.max_age = static_cast<int>(o.max_age);
  c.report = o.privacy_report;
  return c;
}

namespace {

std::string People(long n) {
  return Format("%li %s", n, n == 1 ? "person" : "people");
}

}  // namespace

LivingOutcome EvidencedLiving(const LivingChoice& choice, const LivingRun& run) {
  std::ofstream file;
  std::ostream* report = nullptr;
  if (!choice.report.empty()) {
    file.open(choice.report, std::ios::binary | std::ios::trunc);
    if (!file) Die(1, {"kinloom: cannot write the privacy report " + choice.report + "\n"});
    report = &file;
  }
  LivingOutcome outcome =
      DecideLivingFromRecords(run.records, MakeLivingClock(choice.today, choice.max_age), report);
  if (report != nullptr) {
    // Closing flushes the buffer, so a full disk is noticed here instead of being lost in the
    // destructor.
    file.close();
    if (!file) Die(1, {"kinloom: cannot write the privacy report " + choice.report + "\n"});
  }
  if (choice.shown == LivingShown::kShow) {
    if (outcome.hidden_count > 0) {
      run.warnings.Warn("privacy", People(outcome.hidden_count) +
                                       " taken to be living or restricted shown in full, as "
                                       "--living show asks");
    }
    // Clears the flags but keeps the vector's length. The warning above needs the count, so it
    // comes first.
    outcome.hidden.assign(outcome.hidden.size(), false);
    outcome.hidden_count = 0;
  }
  outcome.given_names_hidden = choice.shown == LivingShown::kNames;
  if (choice.shown != LivingShown::kShow && report == nullptr) {
    run.console.Note("kinloom: " + People(outcome.hidden_count) +
                     " taken to be living or restricted, shown by name only; "
                     "--privacy-report FILE says why of each");
  }
  return outcome;
}

}  // namespace kinloom
