#include "GeneratorOptions.h"

void TGeneratorOptions::SetChecked(TBox box, bool value)
{
    if (checked_[Index(box)] == value)
        return;
    checked_[Index(box)] = value;
    Notify(box);
    RunRule(box);
}

void TGeneratorOptions::SetEnabled(TBox box, bool value)
{
    if (enabled_[Index(box)] == value)
        return;
    enabled_[Index(box)] = value;
    Notify(box);
}

void TGeneratorOptions::DoExit(TBox box)
{
    if (HasExitRule(box))
        RunRule(box);
}

void TGeneratorOptions::SetLength(int length)
{
    const int clamped = ClampLength(length);
    if (length_ == clamped)
        return;
    length_ = clamped;
    if (observer_)
        observer_->LengthChanged();
}

void TGeneratorOptions::Notify(TBox box)
{
    if (observer_)
        observer_->BoxChanged(box);
}

void TGeneratorOptions::RunRule(TBox box)
{
    switch (box) {
    case TBox::cb_LatinAlf: return cb_LatinAlfExit();
    case TBox::cb_RusAlf: return cb_RusAlfExit();
    case TBox::cb_PropLat: return cb_PropLatExit();
    case TBox::cb_StrochLat: return cb_StrochLatExit();
    case TBox::cb_PropRus: return cb_PropRusExit();
    case TBox::cb_StrochRus: return cb_StrochRusClick();
    case TBox::cb_Namber:
    case TBox::cb_AUtoCopyToClip: return;
    }
}

// At most one alphabet; a chosen alphabet gets both cases; its case boxes are usable only while
// it is chosen.
void TGeneratorOptions::cb_LatinAlfExit()
{
    if (Checked(TBox::cb_RusAlf) && Checked(TBox::cb_LatinAlf))
        SetChecked(TBox::cb_RusAlf, false);
    if (Checked(TBox::cb_LatinAlf)) {
        SetChecked(TBox::cb_PropLat, true);
        SetChecked(TBox::cb_StrochLat, true);
    }
    SetEnabled(TBox::cb_PropLat, Checked(TBox::cb_LatinAlf));
    SetEnabled(TBox::cb_StrochLat, Checked(TBox::cb_LatinAlf));
}

void TGeneratorOptions::cb_RusAlfExit()
{
    if (Checked(TBox::cb_RusAlf) && Checked(TBox::cb_LatinAlf))
        SetChecked(TBox::cb_LatinAlf, false);
    if (Checked(TBox::cb_RusAlf)) {
        SetChecked(TBox::cb_PropRus, true);
        SetChecked(TBox::cb_StrochRus, true);
    }
    SetEnabled(TBox::cb_PropRus, Checked(TBox::cb_RusAlf));
    SetEnabled(TBox::cb_StrochRus, Checked(TBox::cb_RusAlf));
}

// A chosen alphabet always keeps at least one case: unchecking the last one checks the other.
void TGeneratorOptions::cb_PropLatExit()
{
    if (Checked(TBox::cb_LatinAlf) && !Checked(TBox::cb_PropLat))
        SetChecked(TBox::cb_StrochLat, true);
}

void TGeneratorOptions::cb_StrochLatExit()
{
    if (Checked(TBox::cb_LatinAlf) && !Checked(TBox::cb_StrochLat))
        SetChecked(TBox::cb_PropLat, true);
}

void TGeneratorOptions::cb_PropRusExit()
{
    if (Checked(TBox::cb_RusAlf) && !Checked(TBox::cb_PropRus))
        SetChecked(TBox::cb_StrochRus, true);
}

void TGeneratorOptions::cb_StrochRusClick()
{
    if (Checked(TBox::cb_RusAlf) && !Checked(TBox::cb_StrochRus))
        SetChecked(TBox::cb_PropRus, true);
}
