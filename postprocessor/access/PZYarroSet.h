// One node or element set as the results access reads it and the database manager keeps it in
// a model's set lists: its number, name, first description line, kind (1 nodes, 2 elements),
// origin code and member numbers.
// Cost: the members' array (one int each) and two texts.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"

class PZYarroSet
{
public:
    PZYarroSet() = default;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const PZString& GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    const PZString& GetDescription() const { return m_description; }
    void SetDescription(const PZString& description) { m_description = description; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    int GetOrigin() const { return m_origin; }
    void SetOrigin(int origin) { m_origin = origin; }
    PZIntArray& GetMembers() { return m_members; }
    const PZIntArray& GetMembers() const { return m_members; }

private:
    int m_id = -1;
    PZString m_name;
    PZString m_description;
    int m_kind = -1;
    int m_origin = -1;
    PZIntArray m_members;
};
