// A read-only view of a long plain text in one fixed-pitch font without wrapping: it keeps the
// text and the start of each line, and lays out and paints only the lines in sight, so a
// listing of millions of rows costs one pass to index it and nothing per row after that.
#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>

#include <vector>

class PZListingTextView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PZListingTextView(QWidget* parent = nullptr);

    // Replaces the text (UTF-8) in one call and scrolls back to the first line.
    void SetText(const QByteArray& text);
    void Clear() { SetText(QByteArray()); }
    const QByteArray& GetText() const { return m_text; }
    int GetLineCount() const { return int(m_lineStarts.size()); }
    // The line (without its line end); empty outside.
    QString GetLine(int line) const;
    // The first line in sight.
    int GetFirstVisibleLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollBars();

    QByteArray m_text;
    std::vector<int> m_lineStarts;
    int m_longestLine = 0;
};
