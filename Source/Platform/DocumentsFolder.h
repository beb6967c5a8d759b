// The user's Documents folder: $XDG_DOCUMENTS_DIR when set, else $HOME/Documents; empty when neither is known.
#pragma once

#include <string>

std::string get_documents_folder();
