#pragma once
// How many files are marked for retrieval, said on the status line after a mark changes: the
// list the user is building is the whole catalogue's, not the shown directory's.

namespace foliot {

struct CatalogueHandle;
struct WindowTexts;

void reportMarkedFiles(const CatalogueHandle& handle, WindowTexts& window);

}  // namespace foliot
