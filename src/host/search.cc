// What the directory search does alike on every host.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "host/search.h"
#include "host/wildcard.h"

namespace host {

int StartSearch(FileSearch* search, std::vector<std::string> matches, const std::string& pattern) {
  std::sort(matches.begin(), matches.end(), SearchOrderLess);
  // Sorting comes first, so the one spelling kept of a name without wildcards is picked from
  // matches already in SearchOrderLess.
  if (!HasWildcard(pattern)) KeepOneSpelling(matches, pattern);
  search->matches = std::move(matches);
  search->next = 0;
  return findnext(search);
}

int findnext(FileSearch* search) {
  // Past the last match it returns -1 and leaves `name` as found last; otherwise each call moves
  // `next` on by one.
  if (search->next >= search->matches.size()) return -1;
  search->name = search->matches[search->next++];
  return 0;
}

}  // namespace host
