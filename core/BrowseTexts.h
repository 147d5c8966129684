#pragma once
// The captions and texts that navigation computes and the windows show.

#include <string>

namespace foliot {

struct BrowseTexts {
  std::string status = " Ready.";            // frmMain's status line
  std::string outcome;                       // beside it: what the last action that finished did
  std::string dirCaption;                    // frmDir
  std::string filesCaption;                  // frmFiles
  std::string siteCaption;                   // frmSite
  std::string dirGridCaption = "Directory";  // grdDir: the path text
  std::string filesGridCaption = "Files";    // grdfiles
  std::string dirUpCaption = "Move Up";      // frmDir's cmdDirUP
  std::string filesUpCaption = "Move Up";    // frmFiles' cmdDirUP
  std::string pathText;                      // frmMain's txtPath
  std::string searchTerm;                    // frmFiles' search field; empty: no search
  bool wordFieldVisible = false;             // txtIndexWord, over "Click New to Make Entry"
  bool matchesVisible = false;               // grdMatches
};

}  // namespace foliot
