// The base of the nine command groups of a command session: a pointer back to the session,
// set when the session binds its groups.
#pragma once

class CommandSession;

class CommandGroup
{
public:
    CommandSession* GetSession() const { return m_session; }
    void Bind(CommandSession* session) { m_session = session; }

protected:
    CommandSession* m_session = nullptr;
};
