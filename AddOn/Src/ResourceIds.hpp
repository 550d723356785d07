// Resource numbers of the add-on (AddOn/Resources/Quandrel.grc).
#ifndef QUANDREL_RESOURCEIDS_HPP
#define QUANDREL_RESOURCEIDS_HPP

constexpr short AddOnNameStrings = 32000;          // 1 name, 2 description stem
constexpr short MessageStrings = 32100;            // 2 language code, 3 success message
constexpr short ErrorStrings = 32300;              // 1 title of every error report, 2.. messages
constexpr short MenuStrings = 32500;
constexpr short SecondMenuStrings = 32505;
constexpr short MenuPromptStrings = 32510;
constexpr short SecondMenuPromptStrings = 32515;
constexpr short ConfirmModificationAlert = 32401;
constexpr short MenuIcon = 32600;
constexpr short AddOnRegistration = 32500;         // MDID

#endif
