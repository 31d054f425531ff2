// The record of a user-derived case (combination, scan, scaled complex case), made by the
// user-case builders of the database manager from cases of one model.
#pragma once

class PZFloatArray;
class PZIntArray;
class PZString;
class PZYarroModel;
class PZYarroResultCase;

// A user-derived case numbered `number` with the source terms (the four lists of one length,
// every source a case of the model that is not removed), not yet in the model's case list; with
// intersectAvailability it offers what every source offers. Null when a check or memory fails.
PZYarroResultCase* PZYarroCreateDerivedCase(const PZYarroModel& model, int number, const PZString& name,
                                            const PZIntArray& caseIds, const PZFloatArray& factors,
                                            const PZFloatArray& phases, const PZIntArray& criteria,
                                            bool intersectAvailability);
