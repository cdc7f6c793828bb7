#pragma once
// Web: opens the maker's web pages in the user's default browser, and names
// them. OpenWebPage is the one place that hands an address to the platform;
// the addresses below are the one place that names the pages. The platform
// service object holds a Web and hands it out (SysIO::GetWeb); opening a
// page needs no instance.

class Web {
 public:
  // The maker's site (shown in the about box) and the pages the system
  // opens: the online help of the options panel, the user forum and the
  // support page of the two menu commands.
  static constexpr char kMakerSite[] = "https://www.quenmark.com";
  static constexpr char kHelpPage[] = "https://www.quenmark.com/help.php?event=plugin_help";
  static constexpr char kForumPage[] = "https://www.quenmark.com/forum/";
  static constexpr char kSupportPage[] = "https://www.quenmark.com/support/";

  // Hands the address, as UTF-8, to the platform's opener as one argument
  // (never through a shell) and waits until the opener has passed it on.
  // True when the opener took it and reported success; false when no
  // browser could be started (no opener, or one that failed), and for
  // null or empty addresses, addresses that start with '-' (the opener
  // would read them as its options) and addresses that name a local file,
  // which are not handed on. The caller tells the user.
  static bool OpenWebPage(const char* address);
};
