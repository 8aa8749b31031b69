#include "numeric/filtered_store.hpp"

namespace numeric {

FilteredStoreCounters filteredStores;

}  // namespace numeric
