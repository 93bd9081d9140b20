#include "AboutTexts.h"

#include "AppInfo.h"

namespace AboutTexts {

std::string WithVersion(std::string_view designedCaption)
{
    return std::string(designedCaption) + ' ' + AppInfo::Version;
}

std::vector<std::string> DescriptionLines()
{
    return {
        "Программа генерирует случайную последовательность ",
        "букв в соответстви с выбранными параметрами.",
        "Все настройки автоматически сохраняются.",
        "",
        std::string("ВЕРСИЯ ") + AppInfo::Version + ".",
        "",
        "",
        "Авторы: разработчики проекта «Генератор паролей»",
        std::string("Почта: ") + AppInfo::ContactMail,
        "",
        "",
        "Свободная программа по лицензии MIT.",
        "",
        "Сообщить об ошибке или предложить",
        "идею, как сделать программу лучше,",
        "можно на странице проекта:",
        AppInfo::IssuesUrl,
        "",
        "Замечания и пожелания можно прислать",
        "и по почте, адрес указан выше.",
        "",
        "Будем рады вашим сообщениям.",
        "",
        "",
        "Спасибо, что пользуетесь программой!",
    };
}

std::string HomeUrl()
{
    return AppInfo::HomeUrl;
}

std::string IssuesUrl()
{
    return AppInfo::IssuesUrl;
}

std::string WithMail(std::string_view designedCaption)
{
    return std::string(designedCaption) + AppInfo::ContactMail;
}

std::string MailUrl()
{
    return std::string("Mailto:") + AppInfo::ContactMail;
}

}  // namespace AboutTexts
