#pragma once
// Web: opens web pages in the user's browser. The platform service object
// holds one and hands it out; the page commands that use it complete this
// class.

class Web {};
