/*
 * Gives the page frame functions empty bodies: no file is opened and nothing is written.
 */
#include "rptutil/frame.h"

namespace kinloom {

CrlfWriter HTMLOpen(const std::string&, std::string_view) { return {}; }
int HTMLClose(CrlfWriter&) { return 1; }
int HTMLBreak(CrlfWriter&) { return 1; }
void HTMLLinkToBase(CrlfWriter&) {}
int HTMLAlphabet(CrlfWriter&) { return 1; }

}  // namespace kinloom
