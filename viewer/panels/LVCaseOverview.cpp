#include "viewer/panels/LVCaseOverview.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("LVCasePanel", text);
}

QString rowStart(const char* label)
{
    return QStringLiteral("<tr><td><font color=#555555>") + tr(label);
}

QString valueRow(const char* label, const QString& value)
{
    return rowStart(label) + QStringLiteral("</font></td><td>%1</td></tr>").arg(value);
}

} // namespace

QString caseOverviewUnavailableHtml()
{
    return tr("No information available.");
}

QString caseOverviewHtml(const LVCaseOverview& overview)
{
    QString page;
    if (overview.interfaceType == 1)
        page += QStringLiteral("<table border=0 cellpadding=2 cellspacing=0 width=100%><tr bgcolor=#dee3e7><td "
                               "valign=center nowrap><font color=#314dad size=5><b>") +
                tr("PZF Case") + QStringLiteral("</b></font></td></tr></table>");
    else if (overview.interfaceType == 2)
    {
        const QString title = overview.caseName.isEmpty() ? tr("PZFx Case %1").arg(overview.caseId)
                                                          : overview.caseName.toHtmlEscaped();
        page += QStringLiteral("<table border=0 cellpadding=2 cellspacing=0 width=100%><tr bgcolor=#dee3e7><td "
                               "valign=center nowrap><font color=#314dad size=5><b>%1</b></td></tr></table>")
                    .arg(title);
    }
    if (!overview.description.isEmpty())
        page += QStringLiteral("<br><table border=0 cellpadding=2 cellspacing=0 width=100%><tr><td><font size=4>") +
                overview.description + QStringLiteral("</font></td></tr></table>");
    page += QStringLiteral("<br><table border=0 cellpadding=2 cellspacing=0 width=100%>");
    page += QStringLiteral("<tr bgcolor=#e7e7e7><td colspan=2><font color=#314dad size=4><b>") +
            tr("General Information") + QStringLiteral("</b></font></td></tr>");

    const QString application = overview.applicationName.toHtmlEscaped();
    const QString vendor = overview.vendorName.toHtmlEscaped();
    if (!application.isEmpty() || !vendor.isEmpty())
        page += rowStart("Application") +
                QStringLiteral("</font></td><td>%1%2</td></tr>")
                    .arg(application, !application.isEmpty() && !vendor.isEmpty() ? QStringLiteral("<br>") + vendor
                                                                                   : vendor);
    const QLocale locale;
    page += rowStart("Export Date") + QStringLiteral("</font></td><td>%1<br>%2</td></tr>")
                                          .arg(locale.toString(overview.exportDateTime.date(), QLocale::ShortFormat),
                                               locale.toString(overview.exportDateTime.time(), QLocale::ShortFormat));
    if (!overview.databaseName.isEmpty())
        page += valueRow("Database", overview.databaseName.toHtmlEscaped());
    if (overview.hasFrameSet)
    {
        if (overview.fringeResult)
            page += valueRow("Fringes", overview.fringeResult->toHtmlEscaped());
        if (overview.contourResult)
            page += valueRow("Iso Contour", overview.contourResult->toHtmlEscaped());
        const auto& vectors = overview.vectorResults;
        if (std::any_of(vectors.begin(), vectors.end(), [](const auto& name) { return name.has_value(); }))
        {
            page += rowStart("Vectors") + QStringLiteral("</font></td><td>");
            for (size_t i = 0; i < vectors.size(); ++i)
            {
                if (i > 0)
                    page += QStringLiteral("<br>");
                if (vectors[i])
                    page += vectors[i]->toHtmlEscaped();
            }
            page += QStringLiteral("</td></tr>");
        }
        page += valueRow("Num States", QString::number(overview.numStates));
    }
    page += QStringLiteral("</table>");
    return page;
}
