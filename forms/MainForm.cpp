#include "MainForm.h"

#include "LengthText.h"
#include "PasswordComposer.h"
#include "SecureWipe.h"

#include <cstdio>

namespace {

constexpr std::string_view ReadFailedMessage = "#204 Невозможно прочитать файл конфигурации!  ";
constexpr std::string_view WriteFailedMessage = "#203 Невозможно сохранить файл конфигурации!  ";
constexpr std::string_view MayBeDamagedMessage = "Файл конфигурации мог быть повреждён.";
constexpr std::string_view HeldByAnotherProgramReason = "Файл занят другой программой";
constexpr std::string_view NoGroupCaption = "ОШИБКА";
constexpr std::string_view NoGroupMessage = "Необходимо выбрать хотябы один параметр генерации пароля!";
constexpr std::string_view ClipboardBusyMessage =
    "Пароль не скопирован в буфер обмена: его занимает другая программа. Пароль показан в поле, его можно "
    "скопировать вручную.";
constexpr std::string_view NoRandomSourceMessage =
    "Не удалось подготовить надёжный источник случайных чисел. Пароли создаваться не будут.";

// The one buffer the password is drawn into, wiped when it goes out of scope. It is never copied
// or moved: moving a short string copies its characters and leaves them in the moved-from one.
class TWipedPassword {
public:
    TWipedPassword() = default;
    ~TWipedPassword() { SecureWipe(text_.data(), text_.capacity() * sizeof(char16_t)); }
    TWipedPassword(const TWipedPassword&) = delete;
    TWipedPassword& operator=(const TWipedPassword&) = delete;
    std::u16string& Text() { return text_; }
    std::u16string_view View() const { return text_; }

private:
    std::u16string text_;
};

}  // namespace

std::unique_ptr<TRandomSource> MakeSystemRandomSource()
{
    return std::make_unique<TSystemRandomSource>();
}

TMainForm::TMainForm(TMainView& view, TSettingsFiles settingsFiles, TRandomSourceFactory makeRandomSource,
                     TFileIo& io)
    : view_(view), settings_(std::move(settingsFiles), io), makeRandomSource_(std::move(makeRandomSource))
{
    ShowBoxes();
}

TMainForm::~TMainForm()
{
    options_.SetObserver(nullptr);
}

void TMainForm::FormCreate()
{
    // The settings change one option after another as they are read, the rules following each;
    // the window is shown where they have come to once reading is done, and every change after.
    const TConfigFailure failure = settings_.Load(options_, *this);
    options_.SetObserver(this);
    ShowBoxes();
    LengthChanged();
    if (failure) {
        unread_ = ConfigValues(options_, *this);
        Report(ReadFailedMessage, "cannot read the settings: ", *failure, [] { return true; });
        // The session ended while the message waited: the close has saved and the window is gone.
        if (closed_)
            return;
    }
    view_.PlaceWindow(position_);
    place_ = TUserPlace(position_);
    placed_ = true;
    loaded_ = ConfigValues(options_, *this);
    try {
        random_ = makeRandomSource_();
    } catch (const TRandomSourceError& error) {
        // There is no weaker fallback: without a strong source no password is ever made.
        random_.reset();
        std::fprintf(stderr, "passgen: no strong random source: %s\n", error.what());
    }
    if (!random_) {
        view_.SetGenerateEnabled(false);
        view_.ShowMessage(NoRandomSourceMessage);
    }
}

void TMainForm::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    Save([] { return true; });
}

void TMainForm::SaveNow(const TMayAskUser& mayAskUser)
{
    if (!closed_)
        Save(mayAskUser);
}

void TMainForm::SaveTimerFired()
{
    if (closed_)
        return;
    // Nobody is asked in the middle of their clicks; the close shows what still fails then.
    Save([] { return false; }, true);
    savePending_ = false;
}

// A change waits for the save already asked for, so a burst of clicks is written once.
void TMainForm::Changed()
{
    if (!placed_ || closed_ || savePending_)
        return;
    savePending_ = true;
    view_.ScheduleSave(SaveDelay);
}

// A window being dragged moves again and again: each move puts the save off, so only the place where
// it came to rest is written.
void TMainForm::WindowMoved()
{
    if (!placed_ || closed_)
        return;
    savePending_ = true;
    view_.ScheduleSave(SaveDelay);
}

void TMainForm::Save(const TMayAskUser& mayAskUser, bool onlyChanges)
{
    options_.SetLength(TypedLength());
    // Closed before it was placed (the session ending while the read failure's message is up):
    // where the window stands then was never the user's choice, and the file's place stays.
    if (placed_)
        position_ = place_.Kept(view_.WindowPosition());
    const TConfigValues values = ConfigValues(options_, *this);
    if (values == saved_ || (onlyChanges && !saved_ && values == loaded_))
        return;
    if (const TConfigFailure failure = settings_.Save(options_, *this, unread_ ? &*unread_ : nullptr)) {
        Report(WriteFailedMessage, "cannot save the settings: ", *failure, mayAskUser);
        return;
    }
    saved_ = values;
    // What was written is what the file holds now: a value the user sets back to what the failed
    // load left must be written again.
    if (unread_)
        unread_ = values;
}

void TMainForm::BitBtn1Click()
{
    if (!options_.Checked(TBox::cb_Namber) && !options_.Checked(TBox::cb_LatinAlf) &&
        !options_.Checked(TBox::cb_RusAlf)) {
        view_.ShowWarning(NoGroupCaption, NoGroupMessage);
        return;
    }
    if (!random_)
        return;
    const int length = TypedLength();
    options_.SetLength(length);

    TWipedPassword password;
    try {
        GeneratePassword(options_, length, *random_, password.Text());
    } catch (const TRandomSourceError& error) {
        // The source gave out after all: no password now or later, never a weaker one.
        random_.reset();
        std::fprintf(stderr, "passgen: the random source failed: %s\n", error.what());
        view_.SetGenerateEnabled(false);
        view_.ShowMessage(NoRandomSourceMessage);
        return;
    }
    view_.ShowPassword(password.View());
    if (options_.Checked(TBox::cb_AUtoCopyToClip) && !view_.CopySecret(password.View()))
        view_.ShowMessage(ClipboardBusyMessage);
}

void TMainForm::Label2Click()
{
    view_.OpenAbout();
}

void TMainForm::WindowShown()
{
    if (placed_)
        place_.Shown(view_.WindowPosition());
}

void TMainForm::BoxClick(TBox box, bool checked)
{
    options_.SetChecked(box, checked);
}

void TMainForm::BoxExit(TBox box)
{
    options_.DoExit(box);
}

void TMainForm::LengthValueChanged(int value)
{
    options_.SetLength(value);
}

void TMainForm::LengthTextChanged()
{
    UpdateStrength();
    Changed();
}

void TMainForm::BoxChanged(TBox box)
{
    view_.ShowBox(box, options_.Checked(box), options_.Enabled(box));
    UpdateStrength();
    Changed();
}

// A box whose text already reads as the length keeps it: the user may still be typing there.
void TMainForm::LengthChanged()
{
    if (TypedLength() != options_.Length())
        view_.ShowLength(options_.Length());
    UpdateStrength();
    Changed();
}

void TMainForm::ShowBoxes()
{
    for (TBox box : AllBoxes) view_.ShowBox(box, options_.Checked(box), options_.Enabled(box));
}

int TMainForm::TypedLength() const
{
    return LengthFromText(view_.LengthText());
}

void TMainForm::UpdateStrength()
{
    view_.ShowStrength(DescribeStrength(options_, TypedLength()));
}

// The user gets the program's numbered message with the file and the cause on a line of their own,
// when they may be asked: the system's reason, or the program's own words where it knows the cause
// better. What failed, step by step, goes to the standard error stream for whoever looks into it.
void TMainForm::Report(std::string_view message, std::string_view doing, const TFileError& failure,
                       const TMayAskUser& mayAskUser)
{
    std::fprintf(stderr, "passgen: %.*s%s\n", static_cast<int>(doing.size()), doing.data(), failure.what());
    if (!mayAskUser())
        return;
    std::string shown(message);
    shown += '\n';
    // A file that may have been left damaged is the first thing the user must know after the number.
    if (failure.MayBeDamaged()) {
        shown += MayBeDamagedMessage;
        shown += '\n';
    }
    if (!failure.Path().empty())
        shown += failure.Path() + " — ";
    shown += failure.Cause() == TFileCause::HeldByAnotherProgram ? HeldByAnotherProgramReason : failure.Reason();
    view_.ShowMessage(shown);
}
