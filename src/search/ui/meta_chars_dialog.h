// The regular expression special characters dialog (dialog 116): the fifteen meta characters of
// the search pattern dialect, each one character that no other meaning shares, kept in the
// settings profile.
#pragma once

#include "gui/program_dialog.h"
#include "search/search_criteria.h"
#include "shell/settings.h"

namespace qob {

class MessageService;

class MetaCharsDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kEscape = 18001;
    static constexpr int kJoker = 18002;
    static constexpr int kWildCard = 18003;
    static constexpr int kAlpha = 18004;
    static constexpr int kNumeric = 18005;
    static constexpr int kAlphaNum = 18006;
    static constexpr int kNotAlphaNum = 18007;
    static constexpr int kAsci = 18008;
    static constexpr int kNotAsci = 18009;
    static constexpr int kStartOfLine = 18010;
    static constexpr int kEndOfLine = 18011;
    static constexpr int kOk = 18012;
    static constexpr int kCancel = 18013;
    static constexpr int kHelp = 18014;
    static constexpr int kStartBracket = 18015;
    static constexpr int kEndBracket = 18016;
    static constexpr int kStartRepeat = 18017;
    static constexpr int kEndRepeat = 18018;

    // Opening reads the characters from the profile of settings; Ok writes them there.
    MetaCharsDialog(MetaCharSet& meta, const Settings& settings, MessageService& messages,
                    QWidget* reference);

protected:
    void OnCommand(int id) override;

private:
    void Accept();

    MetaCharSet& meta_;
    Settings settings_;
    MessageService& messages_;
};

// Runs the dialog modally over the reference window; true when it was closed with Ok.
bool RunMetaCharsDialog(QWidget* reference, MetaCharSet& meta, const Settings& settings,
                        MessageService& messages);

} // namespace qob
