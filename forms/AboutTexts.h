#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the About window says and where its links lead, for every front end. The version and the
// three addresses are the build's: the project's version and the packager's cache settings.
namespace AboutTexts {

// Label4: its designed caption, the program's name, followed by the version.
std::string WithVersion(std::string_view designedCaption);
// The description, one entry per line of the memo; empty entries are empty lines.
std::vector<std::string> DescriptionLines();

std::string HomeUrl();    // LabelWWW shows and opens it
std::string IssuesUrl();  // Label2 shows and opens it
// LabelMail: its designed caption ("EMail : ") followed by the address.
std::string WithMail(std::string_view designedCaption);
std::string MailUrl();  // what LabelMail opens: "Mailto:" and the address

}  // namespace AboutTexts
