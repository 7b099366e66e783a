SELECT A, 'it''s :no' FROM T WHERE B = :PST_B AND C::text = :C -- :x
/* :y */ AND D = :PST_B