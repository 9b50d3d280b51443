// The system's print service, through libcups: its destinations, and a finished PDF file
// handed to one as a job.
#include "printers.h"

#include <cups/cups.h>

namespace platform::print {

namespace {

// Joins an instance on with a slash, so that one string can stand for both and Parts can undo it:
// queue "office" with instance "draft" becomes "office/draft".
std::string NameOf(const cups_dest_t& dest) {
  std::string name = dest.name;
  if (dest.instance) name += std::string("/") + dest.instance;
  return name;
}

// "queue/instance" into its two parts.
std::pair<std::string, std::string> Parts(const std::string& name) {
  const std::size_t slash = name.find('/');
  if (slash == std::string::npos) return {name, {}};
  return {name.substr(0, slash), name.substr(slash + 1)};
}

}  // namespace

std::vector<std::string> ServiceDestinations() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(NameOf(dests[i]));
  cupsFreeDests(count, dests);
  return names;
}

bool ServiceHasDestination(const std::string& name) {
  const auto [queue, instance] = Parts(name);
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), instance.empty() ? nullptr : instance.c_str());
  if (!dest) return false;
  cupsFreeDests(1, dest);
  return true;
}

int SubmitToService(const std::string& destination, const std::string& path, const std::string& title, int copies) {
  const auto [queue, instance] = Parts(destination);
  cups_option_t* options = nullptr;
  int count = 0;
  if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), instance.empty() ? nullptr : instance.c_str())) {
    // The destination's saved options go in first. cupsAddOption copies its strings, so the
    // destination can be freed before the job is sent.
    for (int i = 0; i < dest->num_options; ++i)
      count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, &options);
    cupsFreeDests(1, dest);
  }
  // Added last because cupsAddOption replaces an option of the same name: the caller's count wins
  // over a saved one. Anything below 1 becomes 1.
  count = cupsAddOption("copies", std::to_string(copies < 1 ? 1 : copies).c_str(), count, &options);
  // The service is given the queue alone; an instance has its effect through the options gathered
  // above. A destination that was not found is still tried, with just the copies.
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), path.c_str(), title.c_str(), count, options);
  cupsFreeOptions(count, options);
  return job;
}

}  // namespace platform::print
